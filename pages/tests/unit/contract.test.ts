// @vitest-environment node
// The names, texts and order that the pages and the stored files see, written
// out once by hand: the generated contract must keep producing exactly these.
import { describe, expect, it } from "vitest";
import { COMMAND_NAMES, EVENT_NAMES } from "../../shared/telemetry";
import { SUPPORTED_LANGUAGES } from "../../shared/translations";
import { TOOLS } from "../../overlay/engine/store/overlayState";
import { createElectronApi } from "../../shared/bridge/electronApi";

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

const upperCaseKeyed = (names: string[]) => names.map((name) => [name.toUpperCase(), name]);

describe("the page-native contract", () => {
  it("names the commands and events in today's order, keyed by their upper-case form", () => {
    expect(Object.entries(COMMAND_NAMES)).toEqual(upperCaseKeyed(COMMANDS));
    expect(Object.entries(EVENT_NAMES)).toEqual(upperCaseKeyed(EVENTS));
    expect(Object.isFrozen(COMMAND_NAMES)).toBe(true);
    expect(Object.isFrozen(EVENT_NAMES)).toBe(true);
  });

  it("gives the facade its members in today's order", () => {
    expect(Object.keys(createElectronApi(false))).toEqual(FACADE_MEMBERS);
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
});
