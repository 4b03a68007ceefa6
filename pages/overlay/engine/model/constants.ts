// Width presets and the numbers shared by the engine and the overlay app.
export { ANGLE_SNAP_STEP, MIN_TEXT_SCALE, SELECTION_PADDING } from "../geometry";

export interface WidthPreset {
  name: string;
  pen_width: number;
  highlighter_width: number;
  rainbow_pen_width: number;
  // [inner core, outer glow]
  laser_width: readonly [number, number];
  figure_size: number;
  icon_size: number;
  font_size: number;
  font_y_offset_compensation: number;
  font_y_offset_compensation_retina: number;
  font_line_height_compensation: number;
}

function preset(
  name: string,
  [pen, highlighter, rainbowPen]: [number, number, number],
  laser: [number, number],
  [figure, icon, font]: [number, number, number],
  [yOffset, yOffsetRetina, lineHeight]: [number, number, number],
): Readonly<WidthPreset> {
  return Object.freeze({
    name,
    pen_width: pen,
    highlighter_width: highlighter,
    rainbow_pen_width: rainbowPen,
    laser_width: Object.freeze(laser),
    figure_size: figure,
    icon_size: icon,
    font_size: font,
    font_y_offset_compensation: yOffset,
    font_y_offset_compensation_retina: yOffsetRetina,
    font_line_height_compensation: lineHeight,
  });
}

const MEDIUM = preset("medium", [12, 24, 8], [4.5, 12], [8, 18, 42], [6.5, 7.5, 5.25]);

export const WIDTH_TABLE: readonly Readonly<WidthPreset>[] = Object.freeze([
  preset("thin", [4, 8, 3], [2, 5], [4, 14, 20], [4, 4, 2]),
  preset("light", [8, 16, 4], [3, 8], [6, 16, 28], [5, 5, 3]),
  MEDIUM,
  preset("bold", [16, 32, 12], [6, 16], [10, 20, 56], [9.5, 9.5, 7]),
]);

// A width index that names no preset reads the medium row, as the arrow hit
// table does, instead of failing on a missing row.
export function widthPreset(widthIndex: number | undefined): Readonly<WidthPreset> {
  return WIDTH_TABLE[widthIndex ?? -1] ?? MEDIUM;
}

export const LASER_POINT_LIFETIME_MS = 2000;
export const ERASER_POINT_LIFETIME_MS = 100;
// Degrees of hue per pixel of length (times the record's speed).
export const RAINBOW_HUE_STEP = 0.03;
export const LASER_RAINBOW_HUE_STEP = 0.5;
export const MIN_FIGURE_SIZE = 5;
export const PASTE_INTERVAL_MS = 300;
export const DOUBLE_ESCAPE_MS = 300;

// Text lines are drawn this many font sizes apart.
export const TEXT_LINE_HEIGHT = 1.25;
