import { describe, expect, it } from "vitest";
import { createTranslator } from "../../shared/pageBridge";
import {
  colorTitle,
  customBackgroundVars,
  displayWidth,
  isItemShown,
  nearestPreset,
  presetBarHeight,
  presetsUpTo,
  strokeFill,
  strokeTitle,
  themeClassOf,
  TOOL_TABLE,
  toolTitle,
  wheelRingOffsets,
} from "./toolbarModel";

const off = { enabled: false };
const on = { enabled: true };

describe("item visibility", () => {
  it.each([
    ["missing entry", {}, "tool_pen", true],
    ["enabled false", { tool_pen: off }, "tool_pen", false],
    ["entry without enabled", { tool_pen: { shortcut: "2" } }, "tool_pen", true],
    ["entry that is not an object", { tool_pen: 7 }, "tool_pen", true],
    ["slider, no keys at all", {}, "stroke_slider", true],
    ["slider off", { stroke_slider: off }, "stroke_slider", false],
    [
      "older keys all off",
      { stroke_0: off, stroke_1: off, stroke_2: off, stroke_3: off },
      "stroke_slider",
      false,
    ],
    [
      "older keys, one on",
      { stroke_0: off, stroke_1: on, stroke_2: off, stroke_3: off },
      "stroke_slider",
      true,
    ],
    ["one older key, off", { stroke_2: off }, "stroke_slider", false],
    [
      "slider key wins over older keys",
      { stroke_slider: on, stroke_0: off },
      "stroke_slider",
      true,
    ],
    ["inherited names are not entries", {}, "constructor", true],
  ])("%s", (_name, items, key, shown) => {
    expect(isItemShown(items, key)).toBe(shown);
  });
});

describe("tooltips", () => {
  const items = {
    tool_pen: { shortcut: "2" },
    color_0: { shortcut: "CmdOrCtrl+1" },
    color_1: { shortcut: "CmdOrCtrl+2" },
    stroke_slider: { shortcut: "Alt+S" },
  };
  const pen = TOOL_TABLE[1]!;
  const select = TOOL_TABLE[0]!;
  it.each([
    [
      "en",
      "Freehand (2)",
      "Select",
      "Rainbow (Ctrl+1)",
      "Cyan (Ctrl+2) (double-click to customize)",
      "Strokes (12px) (Alt+S)",
    ],
    [
      "de",
      "Freihand (2)",
      "Auswählen",
      "Regenbogen (Ctrl+1)",
      "Cyan (Ctrl+2) (zum Anpassen doppelklicken)",
      "Striche (12px) (Alt+S)",
    ],
    [
      "fr",
      "Dessin Libre (2)",
      "Sélectionner",
      "Arc-en-ciel (Ctrl+1)",
      "Cyan (Ctrl+2) (double-cliquez pour personnaliser)",
      "Traits (12px) (Alt+S)",
    ],
    [
      "ja",
      "フリーハンド (2)",
      "選択",
      "レインボー (Ctrl+1)",
      "Cyan (Ctrl+2) (ダブルクリックでカスタマイズ)",
      "線 (12px) (Alt+S)",
    ],
  ])("in %s", (language, penTitle, selectTitle, rainbow, cyan, stroke) => {
    const context = { t: createTranslator(language), items, isMac: false };
    expect(toolTitle(context, pen)).toBe(penTitle);
    expect(toolTitle(context, select)).toBe(selectTitle);
    expect(colorTitle(context, 0)).toBe(rainbow);
    expect(colorTitle(context, 1)).toBe(cyan);
    expect(strokeTitle(context, 12)).toBe(stroke);
  });
});

describe("stroke width", () => {
  it.each([
    [undefined, 0, 4],
    [undefined, 3, 16],
    [undefined, 9, 12],
    [30, 0, 30],
  ])("custom %s with index %i shows %i", (custom, index, width) => {
    expect(displayWidth(custom, index)).toBe(width);
  });

  it.each([
    [1, 72, 0],
    [72, 72, 100],
    [300, 72, 100],
    [5, 1, 100],
  ])("fill of %i of %i is %f", (width, max, fill) => {
    expect(strokeFill(width, max)).toBe(fill);
  });

  it.each([
    [10, 72, 8],
    [200, 200, 32],
    [3, 72, 2],
    [6, 72, 4],
    [20, 72, 16],
    [28, 72, 24],
    [40, 20, 16],
  ])("width %i (max %i) marks preset %i", (width, max, preset) => {
    expect(nearestPreset(width, presetsUpTo(max))).toBe(preset);
  });

  it("bars grow with the preset", () => {
    expect(presetsUpTo(72).map(presetBarHeight)).toEqual([2, 2, 3, 5, 7, 10, 13]);
  });
});

describe("wheel ring", () => {
  it("ten tools sit 36 degrees apart from the top", () => {
    expect(wheelRingOffsets(10)).toEqual([
      { x: 0, y: -112 },
      { x: 65.8, y: -90.6 },
      { x: 106.5, y: -34.6 },
      { x: 106.5, y: 34.6 },
      { x: 65.8, y: 90.6 },
      { x: 0, y: 112 },
      { x: -65.8, y: 90.6 },
      { x: -106.5, y: 34.6 },
      { x: -106.5, y: -34.6 },
      { x: -65.8, y: -90.6 },
    ]);
  });

  it("three tools sit at -90, 30 and 150 degrees", () => {
    expect(wheelRingOffsets(3)).toEqual([
      { x: 0, y: -112 },
      { x: 97, y: 56 },
      { x: -97, y: 56 },
    ]);
  });
});

describe("themes", () => {
  it.each([
    ["dark", "dark"],
    ["fluent", "fluent"],
    ["fluent-light", "fluent-light"],
    ["neon", "dark"],
    ["", "dark"],
  ])("%s draws with the class of %s", (theme, cls) => {
    expect(themeClassOf(theme)).toBe(cls);
  });

  it.each([
    ["dark", "#ffe44d", "rgba(255, 228, 77, 0.95)", "#1E1E1E", "#000000", "#10B981"],
    ["fluent-light", "#ffe44d", "rgba(255, 228, 77, 1)", "#1E1E1E", "#000000", "#10b981"],
    ["dark", "000000", "rgba(0, 0, 0, 0.95)", "#FFFFFF", "#FFFFFF", "#10B981"],
    ["brutalism", "#2f3339", "rgba(47, 51, 57, 0.95)", "#FFFFFF", "#FFFFFF", "#111111"],
    ["neon", "#2f3339", "rgba(47, 51, 57, 0.95)", "#FFFFFF", "#FFFFFF", "#10B981"],
  ])("%s with %s", (theme, color, bg, text, ring, active) => {
    expect(customBackgroundVars(theme, color)).toMatchObject({
      "--toolbar-bg": bg,
      "--toolbar-text": text,
      "--toolbar-color-ring": ring,
      "--toolbar-item-active": active,
    });
  });

  it("a dark colour gives light borders and hover", () => {
    expect(customBackgroundVars("dark", "#000000")).toMatchObject({
      "--toolbar-border": "rgba(255, 255, 255, 0.18)",
      "--toolbar-item-hover": "rgba(255, 255, 255, 0.12)",
    });
  });

  it.each(["", "#12345", "red", "#1234567", "#12345g"])("%j sets nothing", (color) => {
    expect(customBackgroundVars("dark", color)).toBeUndefined();
  });
});
