// Measuring a text figure with the font the renderer draws it in.
import { widthPreset } from "./constants";
import { FIGURE_DEFAULTS } from "./figureDefaults";
import type { TextStyle } from "./figure";

// Tall and deep glyphs, so every line is as high as its tallest possible line.
export const TEXT_PROBE = "bpgyЯФ";

export type MeasureOptions = Pick<TextStyle, "fontSize" | "fontFamily" | "bold" | "italic">;

export type MeasureContext = Pick<CanvasRenderingContext2D, "font" | "measureText">;

// A family name is written in double quotes inside the font text; quotes or
// backslashes in it would make the whole font text invalid, which a canvas
// ignores (it would keep the previous figure's font).
export function fontFamilyOf(family: unknown): string {
  if (typeof family !== "string") {
    return FIGURE_DEFAULTS.text.fontFamily;
  }
  const clean = family.replace(/["\\\n\r]/g, "").trim();
  return clean === "" ? FIGURE_DEFAULTS.text.fontFamily : clean;
}

export function fontSizeOf(fontSize: unknown, widthIndex: number): number {
  return typeof fontSize === "number" && Number.isFinite(fontSize) && fontSize > 0
    ? fontSize
    : widthPreset(widthIndex).font_size;
}

// For example: bold 42px "Excalifont".
export function fontOf(style: MeasureOptions, widthIndex: number): string {
  const italic = style.italic ? "italic " : "";
  const bold = style.bold ? "bold " : "";
  return `${italic}${bold}${fontSizeOf(style.fontSize, widthIndex)}px "${fontFamilyOf(style.fontFamily)}"`;
}

let scratch: MeasureContext | null | undefined;

function scratchContext(): MeasureContext | null {
  if (scratch === undefined) {
    scratch =
      typeof document === "undefined" ? null : document.createElement("canvas").getContext("2d");
  }
  return scratch;
}

export function measureTextFigure(
  text: string,
  widthIndex: number,
  options: MeasureOptions = {},
  context: MeasureContext | null = scratchContext(),
): [number, number] {
  const preset = widthPreset(widthIndex);
  const size = fontSizeOf(options.fontSize, widthIndex);
  const lines = text.split("\n");
  if (context === null) {
    // No canvas to measure with (a test document): a plain estimate keeps the
    // figure selectable instead of zero-sized.
    const longest = Math.max(...lines.map((line) => line.length));
    return [longest * size * 0.6, lines.length * (size + preset.font_line_height_compensation)];
  }
  context.font = fontOf(options, widthIndex);
  let width = 0;
  for (const line of lines) {
    width = Math.max(width, context.measureText(line).width);
  }
  const probe = context.measureText(TEXT_PROBE);
  const lineHeight =
    probe.actualBoundingBoxAscent +
    probe.actualBoundingBoxDescent +
    preset.font_line_height_compensation;
  return [width, lines.length * lineHeight];
}
