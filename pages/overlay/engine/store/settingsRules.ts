// How the drawing store reads its settings (the choices) from the start
// settings and a refresh payload, and the number rules (stroke widths) that
// both share. The view store above reads every other key.
import { WIDTH_TABLE, type Palette } from "./engineApi";
import type { ChoiceState, OverlayState, Tool } from "./overlayState";
import {
  asNumber,
  hasSetting,
  readSetting,
  SETTINGS_RULES,
  TOOLBAR_ORIENTATIONS,
  type StoredSettings,
} from "../../../shared/settings";

export type SettingsObject = StoredSettings;

export { nearestAppScale } from "../../../shared/settings";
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

// A refresh changes the stored numbers. A settings view carries
// `systemLocale`; the stored-settings payloads of the resets do not, and
// leave the maximum stroke width alone. The page's own choices (tool, colour,
// width, figure tool) are never refreshed.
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
  if (hasSetting(payload, "tool_bar_custom_width")) {
    next.customWidth = clampStrokeWidth(payload.tool_bar_custom_width, maxStrokeWidth);
  }
  return next;
}

export function nextOrientation(current: string): string {
  const index = (ORIENTATIONS as readonly string[]).indexOf(current);
  return ORIENTATIONS[(index + 1) % ORIENTATIONS.length] ?? ORIENTATIONS[0];
}
