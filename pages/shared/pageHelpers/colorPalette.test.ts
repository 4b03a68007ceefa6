import { describe, expect, it } from "vitest";
import {
  colorNameOf,
  DEFAULT_COLORS,
  normalizeHexColor,
  paletteOf,
  withCustomColor,
  withCustomColors,
  type Palette,
} from "./colorPalette";

const colors = (palette: Palette) => palette.map((entry) => [entry.color, entry.highlighterColor]);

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

describe("withCustomColor", () => {
  it("sets the colour and its highlighter colour with the alpha pair 70", () => {
    expect(withCustomColor(DEFAULT_COLORS, 2, "#123456")[2]).toEqual({
      name: "color_red",
      color: "#123456",
      highlighterColor: "#12345670",
    });
  });

  it("writes a short colour out, so its highlighter colour is a colour too", () => {
    expect(withCustomColor(DEFAULT_COLORS, 3, "#FFF")[3]).toMatchObject({
      color: "#FFFFFF",
      highlighterColor: "#FFFFFF70",
    });
  });

  it("makes a new palette and leaves the one it was given as it was", () => {
    const before = paletteOf({ "4": "#444444" });
    const copy = colors(before);
    const after = withCustomColor(before, 1, "#010101");
    expect(after).not.toBe(before);
    expect(colors(before)).toEqual(copy);
    expect(after[4]).toBe(before[4]);
    expect(DEFAULT_COLORS[1]!.color).toBe("#00BBFB");
  });

  it.each<[string, number, unknown]>([
    ["an index without an entry", 7, "#123456"],
    ["a negative index", -1, "#123456"],
    ["a colour that is not a text", 1, 0x123456],
    ["a text that is not a colour", 1, "blue"],
    ["a colour that carries an alpha", 1, "#12345680"],
  ])("answers the same palette for %s", (_, index, color) => {
    expect(withCustomColor(DEFAULT_COLORS, index, color)).toBe(DEFAULT_COLORS);
  });
});

describe("withCustomColors", () => {
  it("applies the named entries, ignores other keys and keeps the rest", () => {
    const palette = withCustomColors(withCustomColor(DEFAULT_COLORS, 5, "#555555"), {
      "1": "#111111",
      "6": "#666666",
      x: "#999999",
      "9": "#999999",
      "": "#000001",
    });
    expect(colors(palette).map(([color]) => color)).toEqual([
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
    expect(withCustomColors(DEFAULT_COLORS, map)).toBe(DEFAULT_COLORS);
  });
});

describe("paletteOf", () => {
  it("lays the custom colours over the built-in ones", () => {
    expect(paletteOf({})).toEqual(DEFAULT_COLORS);
    expect(paletteOf({ "1": "#111111" })[1]!.color).toBe("#111111");
    expect(paletteOf({ "1": "#111111" })[4]!.color).toBe("#F9FF00");
  });

  it("keeps every entry's name, so the rainbow and white entries stay where they are", () => {
    const palette = paletteOf({ "0": "#123456", "6": "#000000" });
    expect(palette.map((entry) => entry.name)).toEqual(DEFAULT_COLORS.map((entry) => entry.name));
    expect([colorNameOf(0), colorNameOf(6), colorNameOf(7)]).toEqual([
      "color_rainbow",
      "color_white",
      undefined,
    ]);
  });
});
