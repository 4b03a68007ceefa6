// The palette (kept in shared/pageHelpers) and how a record finds its entry.
import {
  colorNameOf,
  RAINBOW_COLOR_NAME,
  WHITE_COLOR_NAME,
  type Palette,
  type PaletteEntry,
} from "../../../shared/pageHelpers/colorPalette";

export {
  colorNameOf,
  DEFAULT_COLORS,
  HIGHLIGHTER_ALPHA,
  normalizeHexColor,
  normalizeOpaqueColor,
  paletteOf,
  RAINBOW_COLOR_NAME,
  WHITE_COLOR_NAME,
  withCustomColor,
  withCustomColors,
  type Palette,
  type PaletteEntry,
} from "../../../shared/pageHelpers/colorPalette";

export function paletteEntryOf(palette: Palette, colorIndex: number): PaletteEntry | undefined {
  return palette[colorIndex];
}

// Recognised by the entry's name, as the renderers do, not by its index. The
// names are the same in every palette, so no palette is asked.
export function isRainbowIndex(colorIndex: number): boolean {
  return colorNameOf(colorIndex) === RAINBOW_COLOR_NAME;
}

export function isWhiteIndex(colorIndex: number): boolean {
  return colorNameOf(colorIndex) === WHITE_COLOR_NAME;
}
