// How the overlay reads settings: the start settings, a refresh payload, and
// the number rules (scale steps, stroke widths) that both share.
import { paletteOf, WIDTH_TABLE, type Palette } from "./engineApi";
import {
  LOOK_KEYS,
  type ChoiceState,
  type EngineSettingsKey,
  type LookKey,
  type OverlayState,
  type PageLook,
  type ViewState,
} from "./overlayState";
import type { Tool } from "./overlayState";
import {
  asNumber,
  hasSetting,
  readSetting,
  readSettings,
  refreshedSettings,
  SETTINGS_RULES,
  TOOLBAR_ORIENTATIONS,
  type RefreshRule,
  type Settings,
  type StoredSettings,
} from "../../../shared/settings";

export type SettingsObject = StoredSettings;

export { APP_SCALE_STEPS, nearestAppScale } from "../../../shared/settings";
export const DEFAULT_MAX_STROKE_WIDTH = SETTINGS_RULES.max_stroke_width.otherwise;
export const ORIENTATIONS = TOOLBAR_ORIENTATIONS;

export function penWidthOf(widthIndex: number): number {
  return (WIDTH_TABLE[widthIndex] ?? WIDTH_TABLE[0])?.pen_width ?? 4;
}

export function clampStrokeWidth(value: unknown, max = DEFAULT_MAX_STROKE_WIDTH): number {
  const n = asNumber(value);
  if (value === null || value === undefined || Number.isNaN(n)) {
    return penWidthOf(1);
  }
  return Math.min(max, Math.max(1, Math.round(n)));
}

export function nearestWidthIndex(width: number): number {
  let best = 0;
  WIDTH_TABLE.forEach((row, index) => {
    if (Math.abs(row.pen_width - width) < Math.abs(penWidthOf(best) - width)) {
      best = index;
    }
  });
  return best;
}

export function colorPairOf(
  palette: Palette,
  colorIndex: number,
): { color: string; highlighterColor: string } {
  const entry = palette[colorIndex] ?? palette[0];
  return {
    color: entry?.color ?? "#000000",
    highlighterColor: entry?.highlighterColor ?? "#00000070",
  };
}

function textOr(value: unknown, fallback: string): string {
  return typeof value === "string" && value !== "" ? value : fallback;
}

// The page keeps the colour texts as sent; the palette checks each.
function customColorsOf(value: Record<string, unknown>): Record<string, string> {
  return value as Record<string, string>;
}

export type StartChoices = Pick<
  ChoiceState,
  "activeTool" | "activeColorIndex" | "activeWidthIndex" | "customWidth" | "maxStrokeWidth"
> & { lastActiveFigure: Tool };

export function startChoicesOf(settings: SettingsObject): StartChoices {
  const activeWidthIndex = readSetting(settings, "tool_bar_active_weight_index");
  const maxStrokeWidth = readSetting(settings, "max_stroke_width");
  const storedWidth = settings.tool_bar_custom_width;
  const customWidthSource =
    storedWidth === undefined || storedWidth === null ? penWidthOf(activeWidthIndex) : storedWidth;
  return {
    activeTool: readSetting(settings, "tool_bar_active_tool"),
    activeColorIndex: readSetting(settings, "tool_bar_active_color_index"),
    activeWidthIndex,
    maxStrokeWidth,
    customWidth: clampStrokeWidth(customWidthSource, maxStrokeWidth),
    lastActiveFigure: readSetting(settings, "tool_bar_default_figure"),
  };
}

export function startViewOf(settings: SettingsObject): ViewState {
  const customColors = customColorsOf(readSetting(settings, "custom_colors"));
  return {
    // Missing counts as hidden here, though a new file shows the toolbar.
    showToolBar: readSetting(settings, "show_tool_bar", false),
    showWhiteboard: readSetting(settings, "show_whiteboard"),
    showDrawings: readSetting(settings, "show_drawings"),
    position: { x: readSetting(settings, "tool_bar_x"), y: readSetting(settings, "tool_bar_y") },
    hiddenForScreenshot: false,
    customColors,
    palette: paletteOf(customColors),
    appScale: readSetting(settings, "app_scale"),
    orientation: readSetting(settings, "toolbar_orientation"),
    toggleOrientationBinding: readSetting(settings, "key_binding_toggle_toolbar_orientation"),
    updateNotice: null,
  };
}

// Where the look reads a missing or unusable value otherwise than the
// schema: the drawing border counts as hidden, though a new file shows it.
const LOOK_START_OTHERWISE = { show_drawing_border: false } as const;

export function startLookOf(settings: SettingsObject): PageLook {
  return {
    ...readSettings(settings, LOOK_KEYS, LOOK_START_OTHERWISE),
    systemLocale: textOr(settings.systemLocale, "en"),
  };
}

// How a refresh changes each look key; a key not named here takes a present
// value through its rule ("replace"). An empty theme, language or whiteboard
// text leaves the current one; an unusable drawing-border flag or whiteboard
// text keeps the current value; null toolbar items leave them as they are.
const LOOK_REFRESH: { readonly [K in LookKey]?: RefreshRule } = {
  show_drawing_border: "keep",
  whiteboard_style: "keep",
  whiteboard_background_color: "keep",
  whiteboard_pattern_color: "keep",
  whiteboard_pattern_style: "keep",
  theme: "nonEmpty",
  language: "nonEmpty",
  toolbar_items: "nonNull",
};

// Present with a value that is not empty, false, 0 or null.
function nonEmpty(payload: SettingsObject, key: keyof SettingsObject): boolean {
  const value = payload[key];
  return (
    hasSetting(payload, key) && value !== "" && value !== false && value !== 0 && value !== null
  );
}

// How a refresh changes the keys the drawing store holds; a key not named
// here is never refreshed: the page's own choices (tool, colour, width,
// figure tool) and the toolbar's visibility stay as the page has them. The
// custom width and the maximum stroke width follow their own rules below.
const ENGINE_REFRESH = {
  show_whiteboard: "keep",
  show_drawings: "keep",
  tool_bar_x: "keep",
  tool_bar_y: "keep",
  toolbar_orientation: "replace",
  key_binding_toggle_toolbar_orientation: "replace",
  // An object replaces every custom colour, anything else brings back the
  // built-in colours.
  custom_colors: "replace",
  // Unlike the start settings, a refresh reads 0 as the smallest step.
  app_scale: "steps",
} as const satisfies { readonly [K in EngineSettingsKey]?: RefreshRule };
type RefreshedKey = keyof typeof ENGINE_REFRESH;
const ENGINE_REFRESH_KEYS = Object.keys(ENGINE_REFRESH) as RefreshedKey[];

// The drawing store's values under their settings keys.
function engineSettingsOf(state: OverlayState): Pick<Settings, RefreshedKey> {
  return {
    show_whiteboard: state.showWhiteboard,
    show_drawings: state.showDrawings,
    tool_bar_x: state.position.x,
    tool_bar_y: state.position.y,
    toolbar_orientation: state.orientation,
    key_binding_toggle_toolbar_orientation: state.toggleOrientationBinding,
    custom_colors: state.customColors,
    app_scale: state.appScale,
  };
}

// A refresh changes the view settings and the stored numbers. A settings
// view carries `systemLocale`; the stored-settings payloads of the resets do
// not, and leave the maximum stroke width alone.
export function refreshedState(
  state: OverlayState,
  payload: SettingsObject,
): Partial<OverlayState> {
  const next: Partial<OverlayState> = {};
  let maxStrokeWidth = state.maxStrokeWidth;
  if (hasSetting(payload, "systemLocale")) {
    maxStrokeWidth = readSetting(payload, "max_stroke_width");
    next.maxStrokeWidth = maxStrokeWidth;
    next.customWidth = clampStrokeWidth(state.customWidth, maxStrokeWidth);
  }
  const read = refreshedSettings(
    engineSettingsOf(state),
    payload,
    ENGINE_REFRESH_KEYS,
    ENGINE_REFRESH,
  );
  if (read.show_whiteboard !== undefined) next.showWhiteboard = read.show_whiteboard;
  if (read.show_drawings !== undefined) next.showDrawings = read.show_drawings;
  if (read.toolbar_orientation !== undefined) next.orientation = read.toolbar_orientation;
  if (read.key_binding_toggle_toolbar_orientation !== undefined) {
    next.toggleOrientationBinding = read.key_binding_toggle_toolbar_orientation;
  }
  if (read.custom_colors !== undefined) {
    next.customColors = customColorsOf(read.custom_colors);
    next.palette = paletteOf(next.customColors);
  }
  if (read.app_scale !== undefined) next.appScale = read.app_scale;
  // Either number makes a new position.
  if (read.tool_bar_x !== undefined || read.tool_bar_y !== undefined) {
    next.position = {
      x: read.tool_bar_x ?? state.position.x,
      y: read.tool_bar_y ?? state.position.y,
    };
  }
  if (hasSetting(payload, "tool_bar_custom_width")) {
    next.customWidth = clampStrokeWidth(payload.tool_bar_custom_width, maxStrokeWidth);
  }
  return next;
}

// The look side of a refresh, by the same rules.
export function refreshedLook(look: PageLook, payload: SettingsObject): Partial<PageLook> {
  const next: Partial<PageLook> = refreshedSettings(look, payload, LOOK_KEYS, LOOK_REFRESH);
  if (nonEmpty(payload, "systemLocale")) {
    next.systemLocale = textOr(payload.systemLocale, look.systemLocale);
  }
  return next;
}

export function nextOrientation(current: string): string {
  const index = (ORIENTATIONS as readonly string[]).indexOf(current);
  return ORIENTATIONS[(index + 1) % ORIENTATIONS.length] ?? ORIENTATIONS[0];
}
