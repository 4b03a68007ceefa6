// The settings page's values and the rules that turn configuration, refresh
// payloads and stored settings into them. Pure: the page and its tests share
// these.
import {
  asNumber,
  KEY_BINDING_KEYS,
  readPageDefault,
  readSetting,
  readSettings,
  readTheme,
  refreshedSettings,
  SETTINGS_KEYS,
  type KeyBindingKey,
  type RefreshRule,
  type Settings,
  type SettingsKey,
  type StoredConfiguration,
  type StoredSettings,
  type Theme,
} from "../shared/settings";

export const TAB_NAMES = ["appearance", "whiteboard", "shortcuts", "help", "about"] as const;
export type TabName = (typeof TAB_NAMES)[number];

// The toolbar's own colour under each theme, shown while no custom colour is
// stored.
const THEME_TOOLBAR_COLORS: Readonly<Record<Theme, string>> = {
  dark: "#000000",
  light: "#ffffff",
  brutalism: "#ffe44d",
  "fluent-light": "#f3f6fb",
  "fluent-dark": "#2f3339",
};

export interface ShortcutRecord {
  accelerator: string;
  init: string;
}

export type ToolbarItems = Readonly<Record<string, unknown>>;

// The keys the page holds under their settings names. The bindings live in
// `shortcuts` beside their defaults, the toolbar colour in `toolbarColor`.
export type PageSettingKey = Exclude<SettingsKey, KeyBindingKey | "toolbar_background_color">;
const PAGE_SETTING_KEYS: readonly PageSettingKey[] = SETTINGS_KEYS.filter(
  (key): key is PageSettingKey =>
    key !== "toolbar_background_color" && !(KEY_BINDING_KEYS as readonly string[]).includes(key),
);

// What the controls show: each setting by its key, typed by the schema, and
// the values the page derives. Values fixed at boot (defaults, bounds) stay
// with the configuration.
export type PageValues = Pick<Settings, PageSettingKey> & {
  shortcuts: Record<KeyBindingKey, ShortcutRecord>;
  toolbarColor: string;
  customToolbarColor: boolean;
};

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

export function normalizeSettingsTab(name: unknown): TabName {
  if (name === "application") {
    return "appearance";
  }
  return (TAB_NAMES as readonly unknown[]).includes(name) ? (name as TabName) : "appearance";
}

export { nearestAppScale, readTheme as normalizeTheme } from "../shared/settings";

export function themeToolbarColor(theme: string): string {
  const known = readTheme(theme);
  return Object.hasOwn(THEME_TOOLBAR_COLORS, known)
    ? THEME_TOOLBAR_COLORS[known as Theme]
    : THEME_TOOLBAR_COLORS.dark;
}

function shortcutRecords(
  settings: StoredSettings,
  configuration: StoredConfiguration,
): Record<KeyBindingKey, ShortcutRecord> {
  const records = {} as Record<KeyBindingKey, ShortcutRecord>;
  for (const key of KEY_BINDING_KEYS) {
    records[key] = {
      accelerator: readSetting(settings, key),
      init: readPageDefault(configuration, key),
    };
  }
  return records;
}

// Where the page reads a missing or unusable value otherwise than the
// schema: the whiteboard's looks and the maximum stroke width as the defaults
// the configuration offers, and the drawing border as hidden (only a stored
// true shows it here, though a new file has it).
function startOtherwise(configuration: StoredConfiguration): {
  readonly [K in PageSettingKey]?: Settings[K];
} {
  return {
    show_drawing_border: false,
    whiteboard_style: readPageDefault(configuration, "whiteboard_style"),
    whiteboard_background_color: whiteboardBackgroundDefault(configuration),
    whiteboard_pattern_color: whiteboardPatternDefault(configuration),
    whiteboard_pattern_style: readPageDefault(configuration, "whiteboard_pattern_style"),
    max_stroke_width: readPageDefault(configuration, "max_stroke_width"),
  };
}

// The maximum stroke width as stored, also outside the offered choices (a
// file edited by hand): the selector shows it without a matching choice.
// Only the overlay holds the width its strokes use within the bounds.
function storedStrokeLimit(settings: StoredSettings, read: number): number {
  const stored = asNumber(settings.max_stroke_width);
  return Number.isFinite(stored) && stored > 0 ? stored : read;
}

// The page's values from a settings object (the configuration at boot, or
// settings read again later); defaults come from the configuration.
export function pageValuesFrom(
  settings: StoredSettings,
  configuration: StoredConfiguration,
): PageValues {
  const values = readSettings(settings, PAGE_SETTING_KEYS, startOtherwise(configuration));
  const storedToolbarColor = readSetting(settings, "toolbar_background_color");
  const customToolbarColor = storedToolbarColor !== "";
  return {
    ...values,
    max_stroke_width: storedStrokeLimit(settings, values.max_stroke_width),
    shortcuts: shortcutRecords(settings, configuration),
    toolbarColor: customToolbarColor ? storedToolbarColor : themeToolbarColor(values.theme),
    customToolbarColor,
  };
}

export function whiteboardBackgroundDefault(configuration: StoredConfiguration): string {
  return readPageDefault(configuration, "whiteboard_background_color");
}

export function whiteboardPatternDefault(configuration: StoredConfiguration): string {
  return readPageDefault(configuration, "whiteboard_pattern_color");
}

// Settings changed elsewhere: only the keys the overlay can change reach the
// page (the page changes the rest itself), each when the payload carries it,
// by its rule: a whiteboard colour or pattern that is no usable text keeps
// the one shown; the app scale reads 0 as the smallest step.
const REFRESHED: { readonly [K in PageSettingKey]?: RefreshRule } = {
  app_scale: "steps",
  theme: "replace",
  toolbar_orientation: "replace",
  magnetic_border: "replace",
  whiteboard_style: "replace",
  whiteboard_background_color: "keep",
  whiteboard_pattern_color: "keep",
  whiteboard_pattern_style: "keep",
};
const REFRESHED_KEYS = Object.keys(REFRESHED) as PageSettingKey[];

export function applyRefresh(values: PageValues, received: unknown): PageValues {
  if (!isObject(received)) {
    return values;
  }
  return { ...values, ...refreshedSettings(values, received, REFRESHED_KEYS, REFRESHED) };
}
