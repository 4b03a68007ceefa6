// The settings page's values and the rules that turn configuration, refresh
// payloads and stored settings into them. Pure: the page and its tests share
// these.
import { languageOrAuto, type LanguageSetting } from "../shared/telemetry";

export type SettingsRecord = Readonly<Record<string, unknown>>;

export const TAB_NAMES = ["appearance", "whiteboard", "shortcuts", "help", "about"] as const;
export type TabName = (typeof TAB_NAMES)[number];

// 50 % to 200 % in steps of 5.
export const APP_SCALE_STEPS: readonly number[] = Array.from({ length: 31 }, (_, i) => 50 + 5 * i);

export const THEMES = ["dark", "light", "brutalism", "fluent-light", "fluent-dark"] as const;

// The toolbar's own colour under each theme, shown while no custom colour is
// stored.
const THEME_TOOLBAR_COLORS: Readonly<Record<string, string>> = {
  dark: "#000000",
  light: "#ffffff",
  brutalism: "#ffe44d",
  "fluent-light": "#f3f6fb",
  "fluent-dark": "#2f3339",
  fluent: "#2f3339",
};

export const SHORTCUT_KEYS = [
  "key_binding_show_hide_app",
  "key_binding_show_hide_toolbar",
  "key_binding_show_hide_whiteboard",
  "key_binding_show_hide_drawings",
  "key_binding_clear_desk",
  "key_binding_toggle_toolbar_orientation",
] as const;
export type ShortcutKey = (typeof SHORTCUT_KEYS)[number];

export interface ShortcutRecord {
  accelerator: string;
  init: string;
}

export type ToolbarItems = Readonly<Record<string, unknown>>;

// What the controls show. Values fixed at boot (defaults, bounds) stay with
// the configuration.
export interface PageValues {
  language: LanguageSetting;
  theme: string;
  appScale: number;
  showWhiteboard: boolean;
  showDrawingBorder: boolean;
  launchOnLogin: boolean;
  shortcuts: Record<ShortcutKey, ShortcutRecord>;
  toolbarItems: ToolbarItems;
  whiteboardStyle: string;
  whiteboardBackgroundColor: string;
  whiteboardPatternColor: string;
  whiteboardPatternStyle: string;
  toolbarOrientation: string;
  magneticBorder: boolean;
  toolbarColor: string;
  customToolbarColor: boolean;
  maxStrokeWidth: number;
}

export const DEFAULT_WHITEBOARD_BACKGROUND = "#f5faff";
export const DEFAULT_WHITEBOARD_PATTERN = "#9d9d9d";

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

// "A or B": B when A is missing, null, false, zero or empty.
function or<T>(value: unknown, fallback: T): T {
  return value === undefined || value === null || value === false || value === 0 || value === ""
    ? fallback
    : (value as T);
}

function textOr(value: unknown, fallback: string): string {
  return typeof value === "string" && value !== "" ? value : fallback;
}

export function normalizeSettingsTab(name: unknown): TabName {
  if (name === "application") {
    return "appearance";
  }
  return (TAB_NAMES as readonly unknown[]).includes(name) ? (name as TabName) : "appearance";
}

export function normalizeTheme(value: unknown): string {
  if (value === "fluent") {
    return "fluent-dark";
  }
  if (value === undefined || value === null || value === "") {
    return "dark";
  }
  return String(value);
}

// Texts, booleans and other values that only coerce to a number (an empty
// text to 0) are not numbers here.
export function nearestAppScale(value: unknown): number {
  const number =
    typeof value === "number"
      ? value
      : typeof value === "string" && value.trim() !== ""
        ? Number(value)
        : NaN;
  if (Number.isNaN(number)) {
    return 100;
  }
  const first = 50;
  const last = 200;
  const clamped = Math.min(Math.max(number, first), last);
  let best = first;
  for (const step of APP_SCALE_STEPS) {
    // Strictly closer only, so a tie keeps the lower entry.
    if (Math.abs(step - clamped) < Math.abs(best - clamped)) {
      best = step;
    }
  }
  return best;
}

export function themeToolbarColor(theme: string): string {
  return (
    (Object.hasOwn(THEME_TOOLBAR_COLORS, theme) ? THEME_TOOLBAR_COLORS[theme] : undefined) ??
    "#000000"
  );
}

function shortcutRecords(
  settings: SettingsRecord,
  configuration: SettingsRecord,
): Record<ShortcutKey, ShortcutRecord> {
  const records = {} as Record<ShortcutKey, ShortcutRecord>;
  for (const key of SHORTCUT_KEYS) {
    records[key] = {
      accelerator: textOr(settings[key], ""),
      init: textOr(configuration[`${key}_default`], ""),
    };
  }
  return records;
}

// The page's values from a settings object (the configuration at boot, or
// settings read again later); defaults come from the configuration.
export function pageValuesFrom(
  settings: SettingsRecord,
  configuration: SettingsRecord,
): PageValues {
  const theme = normalizeTheme(settings.theme);
  const storedToolbarColor = settings.toolbar_background_color;
  const customToolbarColor = typeof storedToolbarColor === "string" && storedToolbarColor !== "";
  return {
    language: languageOrAuto(settings.language),
    theme,
    appScale: nearestAppScale(or(settings.app_scale, 100)),
    showWhiteboard: settings.show_whiteboard === true,
    showDrawingBorder: settings.show_drawing_border === true,
    launchOnLogin: settings.launch_on_login === true,
    shortcuts: shortcutRecords(settings, configuration),
    toolbarItems: isObject(settings.toolbar_items) ? settings.toolbar_items : {},
    whiteboardStyle: textOr(
      settings.whiteboard_style,
      textOr(configuration.whiteboard_style_default, "standard"),
    ),
    whiteboardBackgroundColor: textOr(
      settings.whiteboard_background_color,
      whiteboardBackgroundDefault(configuration),
    ),
    whiteboardPatternColor: textOr(
      settings.whiteboard_pattern_color,
      whiteboardPatternDefault(configuration),
    ),
    whiteboardPatternStyle: textOr(
      settings.whiteboard_pattern_style,
      textOr(configuration.whiteboard_pattern_style_default, "cross"),
    ),
    toolbarOrientation: textOr(settings.toolbar_orientation, "horizontal"),
    magneticBorder: settings.magnetic_border !== false,
    toolbarColor: customToolbarColor ? storedToolbarColor : themeToolbarColor(theme),
    customToolbarColor,
    maxStrokeWidth: Number(
      or(settings.max_stroke_width, or(configuration.max_stroke_width_default, 72)),
    ),
  };
}

export function whiteboardBackgroundDefault(configuration: SettingsRecord): string {
  return textOr(configuration.whiteboard_background_color_default, DEFAULT_WHITEBOARD_BACKGROUND);
}

export function whiteboardPatternDefault(configuration: SettingsRecord): string {
  return textOr(configuration.whiteboard_pattern_color_default, DEFAULT_WHITEBOARD_PATTERN);
}

// Settings changed elsewhere: only the members the overlay can change reach
// the page; each applies only when the payload carries it.
export function applyRefresh(values: PageValues, payload: unknown): PageValues {
  if (!isObject(payload)) {
    return values;
  }
  const has = (name: string) => Object.hasOwn(payload, name);
  const next = { ...values };
  if (has("app_scale")) next.appScale = nearestAppScale(payload.app_scale);
  if (has("theme")) next.theme = normalizeTheme(payload.theme);
  if (has("toolbar_orientation")) {
    next.toolbarOrientation = textOr(payload.toolbar_orientation, "horizontal");
  }
  if (has("magnetic_border")) next.magneticBorder = payload.magnetic_border !== false;
  if (has("whiteboard_style")) next.whiteboardStyle = textOr(payload.whiteboard_style, "standard");
  if (has("whiteboard_background_color")) {
    next.whiteboardBackgroundColor = textOr(
      payload.whiteboard_background_color,
      values.whiteboardBackgroundColor,
    );
  }
  if (has("whiteboard_pattern_color")) {
    next.whiteboardPatternColor = textOr(
      payload.whiteboard_pattern_color,
      values.whiteboardPatternColor,
    );
  }
  if (has("whiteboard_pattern_style")) {
    next.whiteboardPatternStyle = textOr(
      payload.whiteboard_pattern_style,
      values.whiteboardPatternStyle,
    );
  }
  return next;
}
