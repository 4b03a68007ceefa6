// @vitest-environment node
import { describe, expect, it } from "vitest";
import {
  APP_SCALE_STEPS,
  readPageDefault,
  readSetting,
  readSettings,
  refreshedSettings,
  SETTING_SETTERS,
  SETTINGS_KEYS,
  storeSetting,
  SETTINGS_RULES,
  type SettingsKey,
  type StoredSettings,
} from ".";

describe("reading a key through its rule", () => {
  it.each<[SettingsKey, unknown, unknown]>([
    ["magnetic_border", false, false],
    ["magnetic_border", null, true],
    ["magnetic_border", "no", true],
    ["show_whiteboard", "yes", false],
    ["whiteboard_style", "", "standard"],
    ["whiteboard_style", 5, "standard"],
    ["whiteboard_style", "chalkboard", "chalkboard"],
    ["key_binding_toggle_toolbar_orientation", undefined, ""],
    ["tool_bar_x", Number.NaN, 5],
    ["tool_bar_x", 40, 40],
    ["toolbar_items", ["tool_pen"], {}],
    ["tool_bar_active_color_index", 6, 6],
    ["tool_bar_active_color_index", 7, 0],
    ["tool_bar_active_weight_index", 1.5, 0],
    // Four widths: the palette's seven is not their bound.
    ["tool_bar_active_weight_index", 3, 3],
    ["tool_bar_active_weight_index", 4, 0],
    ["tool_bar_active_weight_index", 6, 0],
    ["tool_bar_active_tool", "brush", "pen"],
    ["tool_bar_default_figure", "oval", "oval"],
    ["language", "ko", "ko"],
    ["language", "xx", "auto"],
    ["theme", "fluent", "fluent-dark"],
    ["theme", "neon", "neon"],
    ["theme", "", "dark"],
    ["app_scale", 0, 100],
    ["app_scale", 53, 55],
    ["app_scale", "big", 100],
    ["max_stroke_width", 0, 72],
    ["max_stroke_width", "abc", 72],
    ["max_stroke_width", "120", 120],
    ["max_stroke_width", 500, 200],
    ["max_stroke_width", 10, 72],
    ["active_monitor_id", "HDMI-1", "HDMI-1"],
  ])("%s stored as %j reads %j", (key, stored, expected) => {
    expect(readSetting({ [key]: stored }, key)).toEqual(expected);
  });

  it("gives every key a rule whose fallback it reads a missing value as", () => {
    for (const key of SETTINGS_KEYS) {
      expect(readSetting({}, key)).toEqual(SETTINGS_RULES[key].otherwise);
    }
  });

  it("a page's own fallback replaces the rule's", () => {
    const stored: StoredSettings = { show_tool_bar: "yes", whiteboard_background_color: "" };
    expect(readSetting(stored, "show_tool_bar", false)).toBe(false);
    expect(readSetting(stored, "whiteboard_background_color", "#111111")).toBe("#111111");
  });

  it("hands out a new empty object each time, so no page changes another's", () => {
    const first = readSetting({}, "custom_colors");
    expect(first).not.toBe(readSetting({}, "custom_colors"));
    expect(Object.isFrozen(first)).toBe(false);
  });

  it("reads the settings page's defaults by the same rules", () => {
    expect(readPageDefault({ max_stroke_width_default: 100 }, "max_stroke_width")).toBe(100);
    expect(readPageDefault({ whiteboard_style_default: "" }, "whiteboard_style")).toBe("standard");
    expect(readPageDefault({}, "key_binding_clear_desk")).toBe("");
  });

  it("steps the app scale from 50 to 200 by 5", () => {
    expect([APP_SCALE_STEPS[0], APP_SCALE_STEPS.at(-1), APP_SCALE_STEPS.length]).toEqual([
      50, 200, 31,
    ]);
  });
});

describe("reading and refreshing keys one by one", () => {
  it("reads each key through its rule or the page's own fallback", () => {
    expect(
      readSettings({ theme: 5, magnetic_border: false }, ["theme", "magnetic_border", "language"], {
        language: "en",
      }),
    ).toEqual({ theme: "dark", magnetic_border: false, language: "en" });
  });

  const current = { app_scale: 120, theme: "light", whiteboard_style: "chalkboard" } as const;
  const keys = ["app_scale", "theme", "whiteboard_style"] as const;
  it.each<[string, StoredSettings, Parameters<typeof refreshedSettings>[3], object]>([
    ["a key the payload lacks is left alone", {}, {}, {}],
    ["replace reads an unusable value as the fallback", { theme: 5 }, {}, { theme: "dark" }],
    [
      "keep keeps the value for an unusable one",
      { theme: 5 },
      { theme: "keep" },
      { theme: "light" },
    ],
    ["keep takes a usable one", { theme: "dark" }, { theme: "keep" }, { theme: "dark" }],
    ["nonEmpty leaves an empty text out", { theme: "" }, { theme: "nonEmpty" }, {}],
    ["nonEmpty leaves false out", { theme: false }, { theme: "nonEmpty" }, {}],
    ["nonEmpty reads any other", { theme: 5 }, { theme: "nonEmpty" }, { theme: "dark" }],
    ["nonNull leaves null out", { whiteboard_style: null }, { whiteboard_style: "nonNull" }, {}],
    [
      "steps reads 0 as the smallest step",
      { app_scale: 0 },
      { app_scale: "steps" },
      { app_scale: 50 },
    ],
    ["a start reads 0 as the usual size", { app_scale: 0 }, {}, { app_scale: 100 }],
  ])("%s", (_name, payload, rules, expected) => {
    expect(refreshedSettings(current, payload, keys, rules)).toEqual(expected);
  });
});

describe("storing a key", () => {
  it("sends it through the facade member of the command that stores it", async () => {
    const sent: unknown[] = [];
    const api = {
      setMagneticBorder(value: boolean) {
        sent.push(["setMagneticBorder", value, this === api]);
        return Promise.resolve(null);
      },
    };
    await storeSetting(
      api as unknown as Parameters<typeof storeSetting>[0],
      "magnetic_border",
      false,
    );
    expect(sent).toEqual([["setMagneticBorder", false, true]]);
  });

  it("names a settings key for every setter", () => {
    for (const key of Object.keys(SETTING_SETTERS)) {
      expect(SETTINGS_KEYS).toContain(key);
    }
  });
});
