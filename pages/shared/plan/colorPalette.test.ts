import { afterEach, describe, expect, it } from "vitest";
import {
  applyCustomColor,
  applyCustomColors,
  COLOR_PALETTE,
  DEFAULT_COLORS,
  normalizeHexColor,
  paletteRevision,
  restoreDefaultColors,
} from "./colorPalette";

afterEach(() => restoreDefaultColors());

const colors = () => COLOR_PALETTE.map((entry) => [entry.color, entry.highlighterColor]);

describe("normalizeHexColor", () => {
  it.each<[unknown, string | null]>([
    ["#00BBFB", "#00BBFB"],
    ["#fff", "#ffffff"],
    ["#FFF8", "#FFFFFF88"],
    ["#11223344", "#11223344"],
    [" #abcdef ", "#abcdef"],
    ["#12345", null],
    ["#GGGGGG", null],
    ["red", null],
    ["", null],
    [42, null],
    [null, null],
  ])("%o → %o", (input, expected) => {
    expect(normalizeHexColor(input)).toBe(expected);
  });
});

describe("applyCustomColor", () => {
  it("sets the colour and its highlighter colour with the alpha pair 70", () => {
    applyCustomColor(2, "#123456");
    expect(COLOR_PALETTE[2]).toEqual({
      name: "color_red",
      color: "#123456",
      highlighterColor: "#12345670",
    });
  });

  it("writes a short colour out, so its highlighter colour is a colour too", () => {
    applyCustomColor(3, "#FFF");
    expect(COLOR_PALETTE[3]).toMatchObject({ color: "#FFFFFF", highlighterColor: "#FFFFFF70" });
  });

  it.each<[string, number, unknown]>([
    ["an index without an entry", 7, "#123456"],
    ["a negative index", -1, "#123456"],
    ["a colour that is not a text", 1, 0x123456],
    ["a text that is not a colour", 1, "blue"],
    ["a colour that carries an alpha", 1, "#12345680"],
  ])("changes nothing for %s", (_, index, color) => {
    const before = colors();
    const revision = paletteRevision();
    applyCustomColor(index, color);
    expect(colors()).toEqual(before);
    expect(paletteRevision()).toBe(revision);
  });
});

describe("applyCustomColors", () => {
  it("applies the named entries, ignores other keys and keeps the rest", () => {
    applyCustomColor(5, "#555555");
    applyCustomColors({
      "1": "#111111",
      "6": "#666666",
      x: "#999999",
      "9": "#999999",
      "": "#000001",
    });
    expect(colors().map(([color]) => color)).toEqual([
      "#000000",
      "#111111",
      "#FF2956",
      "#2BFB00",
      "#F9FF00",
      "#555555",
      "#666666",
    ]);
  });

  it.each([null, "#111111", ["#111111"], 3])("ignores a map that is not an object: %o", (map) => {
    const before = colors();
    applyCustomColors(map);
    expect(colors()).toEqual(before);
  });
});

describe("restoreDefaultColors", () => {
  it("brings every entry back and keeps the entry objects", () => {
    const entry = COLOR_PALETTE[4];
    applyCustomColors({ "1": "#111111", "4": "#444444" });
    restoreDefaultColors();
    expect(COLOR_PALETTE).toEqual(DEFAULT_COLORS);
    expect(COLOR_PALETTE[4]).toBe(entry);
  });

  it("moves the palette revision on, so cached drawings see the change", () => {
    const before = paletteRevision();
    applyCustomColor(1, "#010101");
    restoreDefaultColors();
    expect(paletteRevision()).toBe(before + 2);
  });
});
