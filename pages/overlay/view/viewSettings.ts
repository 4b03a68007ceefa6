// How the view store reads the settings: every key but the drawing choices,
// at start and on a refresh, plus the view's own state (the toolbar's place
// as one point, the palette, the screenshot flag, the update notice).
import {
  CHOICE_SETTINGS_KEYS,
  paletteOf,
  type ChoiceSettingsKey,
  type EngineView,
  type SettingsObject,
} from "../engine";
import {
  hasSetting,
  readSetting,
  readSettings,
  refreshedSettings,
  SETTINGS_KEYS,
  type RefreshRule,
  type Settings,
  type SettingsKey,
} from "../../shared/settings";

// The toolbar's place is held as one point (`position`), not as its two keys.
type PlaceKey = "tool_bar_x" | "tool_bar_y";
export type ViewKey = Exclude<SettingsKey, ChoiceSettingsKey | PlaceKey>;
export const VIEW_KEYS: readonly ViewKey[] = Object.freeze(
  SETTINGS_KEYS.filter(
    (key): key is ViewKey =>
      key !== "tool_bar_x" &&
      key !== "tool_bar_y" &&
      !(CHOICE_SETTINGS_KEYS as readonly string[]).includes(key),
  ),
);

// The view: its settings under their names, typed by the schema, the facts
// the engine acts on (`EngineView`) and the system's locale the settings view
// adds.
export type ViewState = Pick<Settings, ViewKey> & EngineView & { systemLocale: string };

function textOr(value: unknown, fallback: string): string {
  return typeof value === "string" && value !== "" ? value : fallback;
}

// Where the start reads a missing or unusable value otherwise than the
// schema: the toolbar and the drawing border count as hidden, though a new
// file shows both.
const START_OTHERWISE = { show_tool_bar: false, show_drawing_border: false } as const;

export function startViewOf(settings: SettingsObject): ViewState {
  const read = readSettings(settings, VIEW_KEYS, START_OTHERWISE);
  return {
    ...read,
    systemLocale: textOr(settings.systemLocale, "en"),
    position: { x: readSetting(settings, "tool_bar_x"), y: readSetting(settings, "tool_bar_y") },
    // The page keeps the colour texts as sent; the palette checks each.
    palette: paletteOf(read.custom_colors),
    hiddenForScreenshot: false,
    updateNotice: null,
    saveRefused: null,
  };
}

// How a refresh changes each key; a key not named here takes a present value
// through its rule ("replace"). An empty theme, language or whiteboard text
// leaves the current one; an unusable drawing-border flag, whiteboard text or
// flag of the whiteboard or drawings keeps the current value; null toolbar
// items leave them as they are.
const VIEW_REFRESH: { readonly [K in ViewKey]?: RefreshRule } = {
  show_drawing_border: "keep",
  show_whiteboard: "keep",
  show_drawings: "keep",
  whiteboard_style: "keep",
  whiteboard_background_color: "keep",
  whiteboard_pattern_color: "keep",
  whiteboard_pattern_style: "keep",
  theme: "nonEmpty",
  language: "nonEmpty",
  toolbar_items: "nonNull",
  // An object replaces every custom colour, anything else brings back the
  // built-in colours.
  custom_colors: "replace",
  // Unlike the start settings, a refresh reads 0 as the smallest step.
  app_scale: "steps",
};
// The toolbar's visibility is the page's own: a refresh never changes it.
const REFRESHED_KEYS = VIEW_KEYS.filter((key) => key !== "show_tool_bar");
const PLACE_REFRESH = { tool_bar_x: "keep", tool_bar_y: "keep" } as const;
const PLACE_KEYS = ["tool_bar_x", "tool_bar_y"] as const;

export function refreshedView(view: ViewState, payload: SettingsObject): Partial<ViewState> {
  const next: Partial<ViewState> = refreshedSettings(view, payload, REFRESHED_KEYS, VIEW_REFRESH);
  if (next.custom_colors !== undefined) {
    next.palette = paletteOf(next.custom_colors);
  }
  const place = refreshedSettings(
    { tool_bar_x: view.position.x, tool_bar_y: view.position.y },
    payload,
    PLACE_KEYS,
    PLACE_REFRESH,
  );
  // Either number makes a new position.
  if (place.tool_bar_x !== undefined || place.tool_bar_y !== undefined) {
    next.position = {
      x: place.tool_bar_x ?? view.position.x,
      y: place.tool_bar_y ?? view.position.y,
    };
  }
  if (hasSetting(payload, "systemLocale") && nonEmpty(payload.systemLocale)) {
    next.systemLocale = textOr(payload.systemLocale, view.systemLocale);
  }
  return next;
}

// A value other than empty, false, 0 or null.
function nonEmpty(value: unknown): boolean {
  return value !== "" && value !== false && value !== 0 && value !== null;
}
