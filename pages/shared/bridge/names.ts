// The names of the program's page commands and events. The native command
// table holds exactly these command names, in this order.

export const COMMAND_NAMES = Object.freeze({
  HIDE_APP: "hide_app",
  QUIT_APP: "quit_app",
  OPEN_SETTINGS: "open_settings",
  GET_SETTINGS: "get_settings",
  SET_SETTINGS: "set_settings",
  GET_SYSTEM_LANGUAGE: "get_system_language",
  GET_SYSTEM_FONTS: "get_system_fonts",
  TAKE_SCREENSHOT: "take_screenshot",
  STARTUP_METRIC: "startup_metric",
  GET_CONFIGURATION: "get_configuration",
  SETTINGS_CLOSE_WINDOW: "settings_close_window",
  SET_SHORTCUT: "set_shortcut",
  CAN_REGISTER_SHORTCUT: "can_register_shortcut",
  SET_LAUNCH_ON_LOGIN: "set_launch_on_login",
  RESET_TO_ORIGINALS: "reset_to_originals",
  RESET_SHORTCUTS_TAB: "reset_shortcuts_tab",
  SET_SHOW_DRAWING_BORDER: "set_show_drawing_border",
  SET_SHOW_WHITEBOARD: "set_show_whiteboard",
  SET_WHITEBOARD_STYLE: "set_whiteboard_style",
  SET_WHITEBOARD_BACKGROUND_COLOR: "set_whiteboard_background_color",
  SET_WHITEBOARD_PATTERN_COLOR: "set_whiteboard_pattern_color",
  SET_WHITEBOARD_PATTERN_STYLE: "set_whiteboard_pattern_style",
  SET_TOOLBAR_BACKGROUND_COLOR: "set_toolbar_background_color",
  SET_TOOLBAR_ORIENTATION: "set_toolbar_orientation",
  SET_MAGNETIC_BORDER: "set_magnetic_border",
  SET_THEME: "set_theme",
  SET_LANGUAGE: "set_language",
  GET_APP_VERSION: "get_app_version",
  CHECK_FOR_UPDATES: "check_for_updates",
  OPEN_EXTERNAL_URL: "open_external_url",
  GET_SCREENSHOT_FOLDER: "get_screenshot_folder",
  SET_SCREENSHOT_FOLDER: "set_screenshot_folder",
  RESET_CUSTOM_COLORS: "reset_custom_colors",
  SET_APP_SCALE: "set_app_scale",
  SET_TOOLBAR_ITEM: "set_toolbar_item",
  RESET_TOOLBAR_ITEMS: "reset_toolbar_items",
  SET_MAX_STROKE_WIDTH: "set_max_stroke_width",
} as const);

export type CommandName = (typeof COMMAND_NAMES)[keyof typeof COMMAND_NAMES];

export const EVENT_NAMES = Object.freeze({
  SETTINGS_NAVIGATE_TAB: "settings_navigate_tab",
  REFRESH_SETTINGS: "refresh_settings",
  RESET_SCREEN: "reset_screen",
  TOGGLE_TOOLBAR: "toggle_toolbar",
  TOGGLE_WHITEBOARD: "toggle_whiteboard",
  HIDE_FOR_SCREENSHOT: "hide_for_screenshot",
  SHOW_AFTER_SCREENSHOT: "show_after_screenshot",
  UPDATE_AVAILABLE: "update_available",
} as const);

export type EventName = (typeof EVENT_NAMES)[keyof typeof EVENT_NAMES];
