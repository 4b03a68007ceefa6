// The drawing palette shared by the page: seven entries (index 0 is the
// rainbow), the user's custom colours laid over entries 1 to 6, and the hex
// colour checks used wherever a colour enters. Not for: how figures are drawn.

export interface PaletteEntry {
  color: string;
  highlighterColor: string;
  name: string;
}

// Alpha pair of every highlighter colour (0x70 = 112 of 255).
export const HIGHLIGHTER_ALPHA = "70";

function entry(name: string, color: string): PaletteEntry {
  return { name, color, highlighterColor: color + HIGHLIGHTER_ALPHA };
}

export const DEFAULT_COLORS: Palette = Object.freeze([
  entry("color_rainbow", "#000000"),
  entry("color_cyan", "#00BBFB"),
  entry("color_red", "#FF2956"),
  entry("color_green", "#2BFB00"),
  entry("color_yellow", "#F9FF00"),
  entry("color_purple", "#7D4FCD"),
  entry("color_white", "#FFFFFF"),
]);

export const RAINBOW_COLOR_NAME = "color_rainbow";
export const WHITE_COLOR_NAME = "color_white";

// A palette is a value: a change makes a new one and leaves the old one as it
// was, so whoever paints with it can tell a change by the palette's identity.
// Only colours change; each entry keeps its name, so the rainbow and the white
// entry stay where they are.
export type Palette = readonly Readonly<PaletteEntry>[];

// The name of the entry at an index, the same in every palette.
export function colorNameOf(index: number): string | undefined {
  return DEFAULT_COLORS[index]?.name;
}

const HEX = /^#([0-9a-f]{3,4}|[0-9a-f]{6}|[0-9a-f]{8})$/i;

// "#RGB", "#RGBA", "#RRGGBB" or "#RRGGBBAA" written out as "#RRGGBB" or
// "#RRGGBBAA" (case kept); anything else is null. A canvas silently ignores a
// colour it cannot parse and keeps painting with the previous one, so every
// colour is checked before it is used.
export function normalizeHexColor(value: unknown): string | null {
  if (typeof value !== "string") {
    return null;
  }
  const digits = HEX.exec(value.trim())?.[1];
  if (digits === undefined) {
    return null;
  }
  if (digits.length > 4) {
    return `#${digits}`;
  }
  return `#${[...digits].map((digit) => digit + digit).join("")}`;
}

// An opaque "#RRGGBB" colour (short forms written out), or null.
export function normalizeOpaqueColor(value: unknown): string | null {
  const hex = normalizeHexColor(value);
  return hex !== null && hex.length === 7 ? hex : null;
}

// The palette with one entry's colour replaced; the same palette when the
// index has no entry or the colour is not an opaque one.
export function withCustomColor(palette: Palette, index: number, color: unknown): Palette {
  const target = palette[index];
  const hex = normalizeOpaqueColor(color);
  if (target === undefined || hex === null) {
    return palette;
  }
  const next = [...palette];
  next[index] = { ...target, color: hex, highlighterColor: hex + HIGHLIGHTER_ALPHA };
  return next;
}

// Keys are decimal texts ("1".."6"); a key that is not an entry's index, or a
// map that is not an object, changes nothing.
export function withCustomColors(palette: Palette, map: unknown): Palette {
  if (map === null || typeof map !== "object" || Array.isArray(map)) {
    return palette;
  }
  let next = palette;
  for (const [key, color] of Object.entries(map)) {
    const index = key.trim() === "" ? NaN : Number(key);
    if (Number.isInteger(index)) {
      next = withCustomColor(next, index, color);
    }
  }
  return next;
}

// The built-in colours with the user's custom colours laid over them.
export function paletteOf(customColors: unknown): Palette {
  return withCustomColors(DEFAULT_COLORS, customColors);
}
