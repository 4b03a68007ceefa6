// @vitest-environment node
// The names, texts and order that the pages and the stored files see, written
// out once by hand: the generated contract must keep producing exactly these.
import { describe, expect, expectTypeOf, it } from "vitest";
import { COMMAND_NAMES, EVENT_NAMES } from "../../shared/pageBridge";
import { SUPPORTED_LANGUAGES } from "../../shared/translations";
import { TOOLS } from "../../overlay/engine";
import {
  createElectronApi,
  type ElectronApi,
  type PageConfiguration,
  type ScreenshotResult,
  type SettingsKey,
  type SettingsView,
  type UpdateCheckResult,
} from "../../shared/bridge/electronApi";
import type { FacadeMethod } from "../facadeTable";
import {
  PAGE_DEFAULT_KEYS,
  SETTINGS_KEYS,
  TOOLBAR_ITEM_KEYS,
} from "../../shared/bridge/contract.gen";

const COMMANDS = [
  "hide_app",
  "quit_app",
  "open_settings",
  "get_settings",
  "set_settings",
  "get_system_language",
  "get_system_fonts",
  "take_screenshot",
  "startup_metric",
  "get_configuration",
  "settings_close_window",
  "set_shortcut",
  "can_register_shortcut",
  "set_launch_on_login",
  "reset_to_originals",
  "reset_shortcuts_tab",
  "set_show_drawing_border",
  "set_show_whiteboard",
  "set_whiteboard_style",
  "set_whiteboard_background_color",
  "set_whiteboard_pattern_color",
  "set_whiteboard_pattern_style",
  "set_toolbar_background_color",
  "set_toolbar_orientation",
  "set_magnetic_border",
  "set_theme",
  "set_language",
  "get_app_version",
  "check_for_updates",
  "open_external_url",
  "get_screenshot_folder",
  "set_screenshot_folder",
  "reset_custom_colors",
  "set_app_scale",
  "set_toolbar_item",
  "reset_toolbar_items",
  "set_max_stroke_width",
];

const EVENTS = [
  "settings_navigate_tab",
  "refresh_settings",
  "reset_screen",
  "toggle_toolbar",
  "toggle_whiteboard",
  "hide_for_screenshot",
  "show_after_screenshot",
  "update_available",
];

const FACADE_MEMBERS = [
  "isMac",
  "invokeHideApp",
  "invokeQuitApp",
  "invokeOpenSettings",
  "invokeGetSettings",
  "invokeSetSettings",
  "getSystemLanguage",
  "getSystemFonts",
  "takeScreenshot",
  "reportStartupMetric",
  "getConfiguration",
  "closeSettingsWindow",
  "setShortcut",
  "canRegisterShortcut",
  "setLaunchOnLogin",
  "resetToOriginals",
  "resetShortcutsTab",
  "setShowDrawingBorder",
  "setShowWhiteboard",
  "setWhiteboardStyle",
  "setWhiteboardBackgroundColor",
  "setWhiteboardPatternColor",
  "setWhiteboardPatternStyle",
  "setToolbarBackgroundColor",
  "setToolbarOrientation",
  "setMagneticBorder",
  "setTheme",
  "setLanguage",
  "getVersion",
  "checkForUpdates",
  "openExternal",
  "getScreenshotFolder",
  "setScreenshotFolder",
  "resetCustomColors",
  "setAppScale",
  "setToolbarItem",
  "resetToolbarItems",
  "setMaxStrokeWidth",
  "onNavigateTab",
  "onRefreshSettings",
  "onResetScreen",
  "onToggleToolbar",
  "onToggleWhiteboard",
  "onHideForScreenshot",
  "onShowAfterScreenshot",
  "onUpdateAvailable",
];

// The settings keys, in the order of their defaults.
const SETTINGS = [
  "show_whiteboard",
  "show_tool_bar",
  "show_drawings",
  "tool_bar_x",
  "tool_bar_y",
  "tool_bar_active_tool",
  "tool_bar_active_color_index",
  "tool_bar_active_weight_index",
  "tool_bar_custom_width",
  "tool_bar_default_figure",
  "active_monitor_id",
  "show_drawing_border",
  "whiteboard_style",
  "whiteboard_background_color",
  "whiteboard_pattern_color",
  "whiteboard_pattern_style",
  "toolbar_background_color",
  "toolbar_orientation",
  "magnetic_border",
  "app_scale",
  "theme",
  "launch_on_login",
  "key_binding_show_hide_app",
  "key_binding_show_hide_toolbar",
  "key_binding_show_hide_whiteboard",
  "key_binding_show_hide_drawings",
  "key_binding_clear_desk",
  "key_binding_toggle_toolbar_orientation",
  "language",
  "screenshot_folder",
  "toolbar_items",
  "custom_colors",
  "max_stroke_width",
];

const PAGE_DEFAULTS = [
  "whiteboard_style",
  "whiteboard_background_color",
  "whiteboard_pattern_color",
  "whiteboard_pattern_style",
  "toolbar_background_color",
  "key_binding_show_hide_app",
  "key_binding_show_hide_toolbar",
  "key_binding_show_hide_whiteboard",
  "key_binding_show_hide_drawings",
  "key_binding_clear_desk",
  "key_binding_toggle_toolbar_orientation",
  "toolbar_items",
  "max_stroke_width",
];

const TOOLBAR_ITEMS = [
  "tool_select",
  "tool_pen",
  "tool_highlighter",
  "tool_line",
  "tool_arrow",
  "tool_rectangle",
  "tool_oval",
  "tool_text",
  "tool_laser",
  "tool_eraser",
  "color_0",
  "color_1",
  "color_2",
  "color_3",
  "color_4",
  "color_5",
  "color_6",
  "stroke_slider",
];

const upperCaseKeyed = (names: string[]) => names.map((name) => [name.toUpperCase(), name]);

// A command or event added later may stand anywhere; the ones of today keep
// their names, keys and order.
const todays = <T>(list: readonly T[], today: unknown[], name = (item: T): unknown => item) =>
  list.filter((item) => today.includes(name(item)));

describe("the page-native contract", () => {
  it("names the commands and events in today's order, keyed by their upper-case form", () => {
    const commands = Object.entries(COMMAND_NAMES);
    const events = Object.entries(EVENT_NAMES);
    expect(todays(commands, COMMANDS, ([, name]) => name)).toEqual(upperCaseKeyed(COMMANDS));
    expect(todays(events, EVENTS, ([, name]) => name)).toEqual(upperCaseKeyed(EVENTS));
    expect(commands.every(([key, name]) => key === name.toUpperCase())).toBe(true);
    expect(Object.isFrozen(COMMAND_NAMES)).toBe(true);
    expect(Object.isFrozen(EVENT_NAMES)).toBe(true);
  });

  it("gives the facade its members in today's order", () => {
    const members = Object.keys(createElectronApi(false));
    expect(members[0]).toBe("isMac");
    expect(todays(members, FACADE_MEMBERS)).toEqual(FACADE_MEMBERS);
  });

  it("lists the settings keys, the settings page's defaults and the toolbar items in their order", () => {
    expect(SETTINGS_KEYS).toEqual(SETTINGS);
    expect(PAGE_DEFAULT_KEYS).toEqual(PAGE_DEFAULTS);
    expect(TOOLBAR_ITEM_KEYS).toEqual(TOOLBAR_ITEMS);
  });

  it("lists the languages and tools in today's order", () => {
    expect(SUPPORTED_LANGUAGES).toEqual([
      "en",
      "pt",
      "es",
      "fr",
      "de",
      "zh",
      "ja",
      "ko",
      "ru",
      "ar",
    ]);
    expect(TOOLS).toEqual([
      "select",
      "pen",
      "highlighter",
      "line",
      "arrow",
      "rectangle",
      "oval",
      "text",
      "laser",
      "eraser",
    ]);
  });

  it("types every answer, the arguments and the settings keys", () => {
    type Answer<K extends FacadeMethod> = Awaited<ReturnType<ElectronApi[K]>>;
    type Untyped = {
      [K in FacadeMethod]: unknown extends Answer<K> ? K : never;
    }[FacadeMethod];
    expectTypeOf<Untyped>().toEqualTypeOf<never>();
    expectTypeOf<Answer<"invokeGetSettings">>().toEqualTypeOf<SettingsView>();
    expectTypeOf<Answer<"getConfiguration">>().toEqualTypeOf<PageConfiguration>();
    expectTypeOf<Answer<"canRegisterShortcut">>().toEqualTypeOf<boolean>();
    expectTypeOf<Answer<"setScreenshotFolder">>().toEqualTypeOf<string | null>();
    expectTypeOf<Answer<"takeScreenshot">>().toEqualTypeOf<ScreenshotResult>();
    expectTypeOf<Answer<"checkForUpdates">>().toEqualTypeOf<UpdateCheckResult>();
    // A swallowed failure resolves with nothing.
    expectTypeOf<Answer<"reportStartupMetric">>().toEqualTypeOf<null | undefined>();
    expectTypeOf<Parameters<ElectronApi["setShortcut"]>>().toEqualTypeOf<
      [key: string, value: string | null]
    >();
    expectTypeOf<Parameters<ElectronApi["setAppScale"]>>().toEqualTypeOf<[value: number]>();
    expectTypeOf<PageConfiguration["max_stroke_width_default"]>().toEqualTypeOf<number>();
    expectTypeOf<"theme">().toExtend<SettingsKey>();
    expectTypeOf<"themes">().not.toExtend<SettingsKey>();
  });
});
