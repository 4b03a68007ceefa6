// The page's palette (kept in shared/plan) and how a record finds its entry.
import {
  COLOR_PALETTE,
  RAINBOW_COLOR_NAME,
  WHITE_COLOR_NAME,
  type PaletteEntry,
} from "../../../shared/plan/colorPalette";

export {
  applyCustomColor,
  applyCustomColors,
  COLOR_PALETTE,
  DEFAULT_COLORS,
  HIGHLIGHTER_ALPHA,
  normalizeHexColor,
  normalizeOpaqueColor,
  paletteRevision,
  RAINBOW_COLOR_NAME,
  restoreDefaultColors,
  WHITE_COLOR_NAME,
  type PaletteEntry,
} from "../../../shared/plan/colorPalette";

export function paletteEntryOf(colorIndex: number): PaletteEntry | undefined {
  return COLOR_PALETTE[colorIndex];
}

// Recognised by the entry's name, as the renderers do, not by its index.
export function isRainbowIndex(colorIndex: number): boolean {
  return paletteEntryOf(colorIndex)?.name === RAINBOW_COLOR_NAME;
}

export function isWhiteIndex(colorIndex: number): boolean {
  return paletteEntryOf(colorIndex)?.name === WHITE_COLOR_NAME;
}
