import { describe, expect, it } from "vitest";
import type { SettingsObject } from "../engine";
import { initialOverlayState } from "../engine/store/overlayStore";
import { refreshedState } from "../engine/store/settingsRules";
import { refreshedView, startViewOf } from "./viewSettings";

// The page as the start settings make it: the drawing store's state and the
// view store's.
const startPage = (settings: SettingsObject) => ({
  ...initialOverlayState(settings, 0),
  ...startViewOf(settings),
});

describe("the start settings", () => {
  it.each([
    [{}, { show_drawings: true, theme: "dark", app_scale: 100, activeTool: "pen" }],
    [
      { theme: "fluent", app_scale: 0 },
      { theme: "fluent-dark", app_scale: 100 },
    ],
    [{ app_scale: 53 }, { app_scale: 55 }],
    [{ tool_bar_active_tool: "brush" }, { activeTool: "pen" }],
    [{ tool_bar_active_color_index: 9 }, { activeColorIndex: 0 }],
    [{ tool_bar_default_figure: "select" }, { lastActiveFigure: "select" }],
    [{ tool_bar_active_weight_index: 2 }, { customWidth: 12 }],
    [{ tool_bar_custom_width: 500, max_stroke_width: 120 }, { customWidth: 120 }],
    [{ max_stroke_width: 0 }, { maxStrokeWidth: 72 }],
    // A hand-edited file: the limit stays a number within its bounds.
    [{ max_stroke_width: "abc" }, { maxStrokeWidth: 72, customWidth: 4 }],
    [
      { max_stroke_width: 500, tool_bar_custom_width: 300 },
      { maxStrokeWidth: 200, customWidth: 200 },
    ],
    // Missing counts as hidden for the toolbar and the drawing border,
    // though a new file shows both.
    [{}, { show_tool_bar: false, show_drawing_border: false }],
    [
      { show_tool_bar: true, show_drawing_border: true },
      { show_tool_bar: true, show_drawing_border: true },
    ],
    [{ magnetic_border: null }, { magnetic_border: true }],
    [{ magnetic_border: false }, { magnetic_border: false }],
    [{ language: "xx" }, { language: "auto" }],
    [{ language: "ko" }, { language: "ko" }],
  ])("%j gives %j", (settings, expected) => {
    expect(startPage(settings)).toMatchObject(expected);
  });
});

describe("a refresh", () => {
  const settings = {
    tool_bar_active_tool: "arrow",
    tool_bar_active_color_index: 3,
    tool_bar_active_weight_index: 2,
    tool_bar_default_figure: "arrow",
    show_tool_bar: true,
    tool_bar_custom_width: 100,
    max_stroke_width: 150,
    tool_bar_x: 40,
    tool_bar_y: 60,
  };
  const start = () => initialOverlayState(settings, 0);

  it.each([
    [
      "a view clamps the maximum",
      { systemLocale: "en", max_stroke_width: 90 },
      { maxStrokeWidth: 90, customWidth: 90 },
    ],
    [
      "a view's custom width above its lowered maximum is clamped to that maximum",
      { systemLocale: "en", max_stroke_width: 90, tool_bar_custom_width: 120 },
      { maxStrokeWidth: 90, customWidth: 90 },
    ],
    [
      "a view without a maximum reads 72",
      { systemLocale: "en" },
      { maxStrokeWidth: 72, customWidth: 72 },
    ],
    [
      "a view holds 200 at most",
      { systemLocale: "en", max_stroke_width: 999 },
      { maxStrokeWidth: 200 },
    ],
    [
      "a reset payload keeps the maximum",
      { max_stroke_width: 90 },
      { maxStrokeWidth: 150, customWidth: 100 },
    ],
    [
      "a custom width is clamped to the maximum",
      { tool_bar_custom_width: 180 },
      { customWidth: 150 },
    ],
    [
      "empty look texts are ignored",
      { whiteboard_style: "", theme: "" },
      { whiteboard_style: "standard", theme: "dark" },
    ],
    [
      "orientation null reads horizontal",
      { toolbar_orientation: null },
      { toolbar_orientation: "horizontal" },
    ],
    ["theme fluent reads fluent-dark", { theme: "fluent" }, { theme: "fluent-dark" }],
    ["a missing y keeps the current one", { tool_bar_x: 7 }, { position: { x: 7, y: 60 } }],
    ["a bad scale reads 100", { app_scale: "big" }, { app_scale: 100 }],
    ["a scale of 0 reads the smallest step", { app_scale: 0 }, { app_scale: 50 }],
    [
      "flags are taken as they are",
      { show_drawings: false, show_whiteboard: true },
      { show_drawings: false, show_whiteboard: true },
    ],
  ])("%s", (_name, payload, expected) => {
    const page = { ...startPage(settings), ...refreshedState(start(), payload) };
    expect({ ...page, ...refreshedView(startViewOf(settings), payload) }).toMatchObject(expected);
  });

  // Each look key's refresh rule, from a look whose values all differ from
  // the fallbacks: what a present value does, the unusable ones included.
  describe("of the look", () => {
    const look = startViewOf({
      show_drawing_border: false,
      whiteboard_style: "chalkboard",
      whiteboard_background_color: "#111111",
      theme: "light",
      language: "ko",
      toolbar_items: { tool_pen: { enabled: false, shortcut: "2" } },
      toolbar_background_color: "#abcdef",
      magnetic_border: false,
      systemLocale: "de",
    });
    it.each([
      ["a drawing-border flag", { show_drawing_border: true }, { show_drawing_border: true }],
      ["an unusable drawing-border flag keeps it", { show_drawing_border: "no" }, {}],
      ["a whiteboard style", { whiteboard_style: "standard" }, { whiteboard_style: "standard" }],
      ["an empty whiteboard style keeps it", { whiteboard_style: "" }, {}],
      ["a whiteboard colour of no text keeps it", { whiteboard_background_color: 5 }, {}],
      ["an empty theme is left out", { theme: "" }, null],
      ["a theme of no text reads dark", { theme: 5 }, { theme: "dark" }],
      ["a null language is left out", { language: null }, null],
      ["an unknown language reads auto", { language: "xx" }, { language: "auto" }],
      ["null toolbar items are left out", { toolbar_items: null }, null],
      ["toolbar items of no object read none", { toolbar_items: 3 }, { toolbar_items: {} }],
      [
        "a null toolbar colour reads none",
        { toolbar_background_color: null },
        { toolbar_background_color: "" },
      ],
      ["a null magnetic border reads true", { magnetic_border: null }, { magnetic_border: true }],
      ["an empty system locale is left out", { systemLocale: "" }, null],
      ["a system locale", { systemLocale: "fr" }, { systemLocale: "fr" }],
    ])("%s", (_name, payload, expected) => {
      const patch = refreshedView(look, payload);
      if (expected === null) {
        expect(patch).toEqual({});
      } else {
        expect({ ...look, ...patch }).toEqual({ ...look, ...expected });
      }
    });
  });

  it("never changes the page's own choices nor the toolbar's visibility", () => {
    const payload = {
      systemLocale: "en",
      show_tool_bar: false,
      tool_bar_active_tool: "pen",
      tool_bar_active_color_index: 1,
      tool_bar_active_weight_index: 0,
      tool_bar_default_figure: "oval",
    };
    const patch = {
      ...refreshedState(start(), payload),
      ...refreshedView(startViewOf(settings), payload),
    };
    for (const key of [
      "show_tool_bar",
      "activeTool",
      "activeColorIndex",
      "activeWidthIndex",
      "lastActiveFigure",
    ]) {
      expect(patch).not.toHaveProperty(key);
    }
  });

  it("makes a new position even when the numbers are unchanged", () => {
    const view = startViewOf(settings);
    const patch = refreshedView(view, { tool_bar_x: 40, tool_bar_y: 60 });
    expect(patch.position).toEqual(view.position);
    expect(patch.position).not.toBe(view.position);
  });

  it("brings back the built-in colours with an empty custom map", () => {
    const view = startViewOf(settings);
    const custom = { ...view, ...refreshedView(view, { custom_colors: { 2: "#123456" } }) };
    expect(custom.palette[2]).toMatchObject({ color: "#123456", highlighterColor: "#12345670" });
    expect(refreshedView(custom, { custom_colors: {} }).palette?.[2]!.color).toBe("#FF2956");
  });

  it("starts with the custom colours laid over the built-in ones", () => {
    const palette = startViewOf({ custom_colors: { 3: "#010203" } }).palette;
    expect(palette[3]).toMatchObject({ color: "#010203", highlighterColor: "#01020370" });
    expect(palette[2]!.color).toBe("#FF2956");
  });
});
