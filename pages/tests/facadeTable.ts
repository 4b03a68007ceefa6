// The facade's command methods and subscriptions with what each sends,
// shared by the jsdom tests and the tests of the built pages.
import type { ElectronApi } from "../shared/telemetry";

export type FacadeMethod = Exclude<keyof ElectronApi, "isMac" | `on${string}`>;

// Member, what it is called with, the command and the argument object sent.
export const COMMAND_METHODS: [FacadeMethod, unknown[], string, Record<string, unknown>][] = [
  ["invokeHideApp", ["ignored"], "hide_app", {}],
  ["invokeQuitApp", [], "quit_app", {}],
  ["invokeOpenSettings", [1, 2], "open_settings", {}],
  ["invokeGetSettings", [], "get_settings", {}],
  ["invokeSetSettings", [{ theme: "light" }], "set_settings", { newSettings: { theme: "light" } }],
  ["getSystemLanguage", [], "get_system_language", {}],
  ["getSystemFonts", [], "get_system_fonts", {}],
  ["takeScreenshot", [{ x: 1 }], "take_screenshot", {}],
  ["reportStartupMetric", [{ ms: 12 }], "startup_metric", { metric: { ms: 12 } }],
  ["getConfiguration", [], "get_configuration", {}],
  ["closeSettingsWindow", [], "settings_close_window", {}],
  [
    "setShortcut",
    ["key_binding", "Control+D"],
    "set_shortcut",
    { key: "key_binding", value: "Control+D" },
  ],
  ["canRegisterShortcut", ["Alt+X"], "can_register_shortcut", { value: "Alt+X" }],
  ["setLaunchOnLogin", [true], "set_launch_on_login", { value: true }],
  ["resetToOriginals", [], "reset_to_originals", {}],
  ["resetShortcutsTab", [], "reset_shortcuts_tab", {}],
  ["setShowDrawingBorder", [false], "set_show_drawing_border", { value: false }],
  ["setShowWhiteboard", [true], "set_show_whiteboard", { value: true }],
  ["setWhiteboardStyle", ["chalkboard"], "set_whiteboard_style", { value: "chalkboard" }],
  ["setWhiteboardBackgroundColor", ["#fff"], "set_whiteboard_background_color", { value: "#fff" }],
  ["setWhiteboardPatternColor", ["#000"], "set_whiteboard_pattern_color", { value: "#000" }],
  ["setWhiteboardPatternStyle", ["grid"], "set_whiteboard_pattern_style", { value: "grid" }],
  ["setToolbarBackgroundColor", [null], "set_toolbar_background_color", { value: null }],
  ["setToolbarOrientation", ["vertical"], "set_toolbar_orientation", { value: "vertical" }],
  ["setMagneticBorder", [true], "set_magnetic_border", { value: true }],
  ["setTheme", ["dark"], "set_theme", { value: "dark" }],
  ["setLanguage", ["pt"], "set_language", { value: "pt" }],
  ["getVersion", [], "get_app_version", {}],
  ["checkForUpdates", [], "check_for_updates", {}],
  ["openExternal", ["https://example.org/"], "open_external_url", { url: "https://example.org/" }],
  ["getScreenshotFolder", [], "get_screenshot_folder", {}],
  ["setScreenshotFolder", ["/tmp", true], "set_screenshot_folder", {}],
  ["resetCustomColors", [], "reset_custom_colors", {}],
  ["setAppScale", [125], "set_app_scale", { value: 125 }],
  [
    "setToolbarItem",
    ["pen", { visible: false }],
    "set_toolbar_item",
    { itemKey: "pen", itemConfig: { visible: false } },
  ],
  ["resetToolbarItems", [], "reset_toolbar_items", {}],
  ["setMaxStrokeWidth", [150], "set_max_stroke_width", { value: 150 }],
];

export const SUBSCRIPTIONS: [keyof ElectronApi, string][] = [
  ["onNavigateTab", "settings_navigate_tab"],
  ["onRefreshSettings", "refresh_settings"],
  ["onResetScreen", "reset_screen"],
  ["onToggleToolbar", "toggle_toolbar"],
  ["onToggleWhiteboard", "toggle_whiteboard"],
  ["onHideForScreenshot", "hide_for_screenshot"],
  ["onShowAfterScreenshot", "show_after_screenshot"],
  ["onUpdateAvailable", "update_available"],
];
