import { describe, expect, it } from "vitest";
import {
  applyRefresh,
  nearestAppScale,
  normalizeSettingsTab,
  normalizeTheme,
  pageValuesFrom,
  themeToolbarColor,
} from "./pageValues";

describe("normalizeSettingsTab", () => {
  it.each([
    ["application", "appearance"],
    ["appearance", "appearance"],
    ["whiteboard", "whiteboard"],
    ["shortcuts", "shortcuts"],
    ["help", "help"],
    ["about", "about"],
    ["About", "appearance"],
    ["", "appearance"],
    [undefined, "appearance"],
    ["constructor", "appearance"],
  ])("%s opens %s", (name, tab) => {
    expect(normalizeSettingsTab(name)).toBe(tab);
  });
});

describe("normalizeTheme", () => {
  it.each([
    ["fluent", "fluent-dark"],
    ["", "dark"],
    [undefined, "dark"],
    [null, "dark"],
    ["light", "light"],
    ["neon", "neon"],
  ])("%s gives %s", (value, theme) => {
    expect(normalizeTheme(value)).toBe(theme);
  });
});

describe("nearestAppScale", () => {
  it.each([
    [100, 100],
    [52, 50],
    [52.5, 50],
    [53, 55],
    [0, 50],
    [-20, 50],
    [500, 200],
    [Infinity, 200],
    [-Infinity, 50],
    ["125", 125],
    ["abc", 100],
    ["", 100],
    [null, 100],
    [true, 100],
    [[120], 100],
    [NaN, 100],
  ])("%s shows %s", (value, scale) => {
    expect(nearestAppScale(value)).toBe(scale);
  });
});

describe("themeToolbarColor", () => {
  it.each([
    ["dark", "#000000"],
    ["light", "#ffffff"],
    ["brutalism", "#ffe44d"],
    ["fluent-light", "#f3f6fb"],
    ["fluent-dark", "#2f3339"],
    ["fluent", "#2f3339"],
    ["neon", "#000000"],
    ["constructor", "#000000"],
  ])("%s: %s", (theme, color) => {
    expect(themeToolbarColor(theme)).toBe(color);
  });
});

describe("pageValuesFrom", () => {
  const configuration = {
    whiteboard_background_color_default: "#eeeeee",
    whiteboard_pattern_color_default: "#777777",
    whiteboard_style_default: "chalkboard",
    whiteboard_pattern_style_default: "grid",
    max_stroke_width_default: 100,
    key_binding_show_hide_app_default: "Control+Shift+D",
  };

  it("fills missing values from the defaults and the fixed fallbacks", () => {
    const values = pageValuesFrom({}, configuration);
    expect(values).toMatchObject({
      language: "auto",
      theme: "dark",
      app_scale: 100,
      whiteboard_style: "chalkboard",
      whiteboard_background_color: "#eeeeee",
      whiteboard_pattern_color: "#777777",
      whiteboard_pattern_style: "grid",
      toolbar_orientation: "horizontal",
      magnetic_border: true,
      toolbarColor: "#000000",
      customToolbarColor: false,
      max_stroke_width: 100,
      toolbar_items: {},
    });
    expect(values.shortcuts.key_binding_show_hide_app).toEqual({
      accelerator: "",
      init: "Control+Shift+D",
    });
    expect(pageValuesFrom({}, {})).toMatchObject({
      whiteboard_style: "standard",
      whiteboard_background_color: "#f5faff",
      whiteboard_pattern_color: "#9d9d9d",
      whiteboard_pattern_style: "cross",
      max_stroke_width: 72,
    });
  });

  it("reads a stored theme, custom toolbar colour and language", () => {
    expect(pageValuesFrom({ theme: "fluent", language: "xx" }, {})).toMatchObject({
      theme: "fluent-dark",
      toolbarColor: "#2f3339",
      language: "auto",
    });
    expect(
      pageValuesFrom({ theme: "light", toolbar_background_color: "#123456", language: "ja" }, {}),
    ).toMatchObject({ toolbarColor: "#123456", customToolbarColor: true, language: "ja" });
  });

  it("keeps the magnetic border on unless it is exactly false", () => {
    expect(pageValuesFrom({ magnetic_border: null }, {}).magnetic_border).toBe(true);
    expect(pageValuesFrom({ magnetic_border: false }, {}).magnetic_border).toBe(false);
  });

  it("takes no toolbar items from a stored value that is not an object", () => {
    expect(pageValuesFrom({ toolbar_items: ["tool_pen"] }, {}).toolbar_items).toEqual({});
  });
});

describe("applyRefresh", () => {
  const before = pageValuesFrom(
    {
      theme: "dark",
      app_scale: 100,
      language: "en",
      show_whiteboard: true,
      whiteboard_background_color: "#111111",
      whiteboard_pattern_color: "#222222",
      whiteboard_pattern_style: "grid",
      toolbar_orientation: "vertical",
      key_binding_show_hide_app: "Control+Q",
    },
    {},
  );

  it.each([
    ["app_scale 52", { app_scale: 52 }, { app_scale: 50 }],
    ["app_scale 53", { app_scale: 53 }, { app_scale: 55 }],
    ["app_scale text", { app_scale: "abc" }, { app_scale: 100 }],
    ["theme", { theme: "fluent" }, { theme: "fluent-dark" }],
    ["empty orientation", { toolbar_orientation: "" }, { toolbar_orientation: "horizontal" }],
    ["magnetic border null", { magnetic_border: null }, { magnetic_border: true }],
    ["magnetic border false", { magnetic_border: false }, { magnetic_border: false }],
    ["empty whiteboard style", { whiteboard_style: "" }, { whiteboard_style: "standard" }],
    [
      "empty background",
      { whiteboard_background_color: "" },
      { whiteboard_background_color: "#111111" },
    ],
    [
      "background",
      { whiteboard_background_color: "#abcdef" },
      { whiteboard_background_color: "#abcdef" },
    ],
    [
      "empty pattern colour",
      { whiteboard_pattern_color: "" },
      { whiteboard_pattern_color: "#222222" },
    ],
    ["pattern style", { whiteboard_pattern_style: "ruled" }, { whiteboard_pattern_style: "ruled" }],
  ])("applies %s", (_name, payload, expected) => {
    expect(applyRefresh(before, payload)).toEqual({ ...before, ...expected });
  });

  it("ignores the members the page keeps for itself", () => {
    const payload = {
      language: "ar",
      show_whiteboard: false,
      launch_on_login: true,
      key_binding_show_hide_app: "Control+J",
      toolbar_items: { tool_pen: { enabled: false } },
      max_stroke_width: 200,
      toolbar_background_color: "#ff0000",
    };
    expect(applyRefresh(before, payload)).toEqual(before);
  });

  it("a theme change by refresh leaves the toolbar colour shown", () => {
    expect(applyRefresh(before, { theme: "light" }).toolbarColor).toBe("#000000");
  });

  it.each([[null], [undefined], ["text"], [[1, 2]]])("ignores the payload %j", (payload) => {
    expect(applyRefresh(before, payload)).toBe(before);
  });
});
