// What a figure's options are when its record leaves them out, which is also
// what the user's choices start at: one table, by the kind of figure that
// carries the options, read by the drawing, the store, the toolbar and the
// text editor.
import type { ArrowSettings, LineStyle, ShapeSettings, TextStyle } from "./figure";

export type FullTextStyle = Required<TextStyle>;

export interface FigureDefaults {
  arrow: Readonly<ArrowSettings>;
  shape: Readonly<ShapeSettings>;
  lineStyle: LineStyle;
  text: Readonly<FullTextStyle>;
}

export const FIGURE_DEFAULTS: Readonly<FigureDefaults> = Object.freeze({
  arrow: Object.freeze({ doubleHead: false, headType: "arrow" }),
  shape: Object.freeze({ hasFill: false, fillOpacity: 50 }),
  lineStyle: "solid",
  text: Object.freeze({
    fontFamily: "Excalifont",
    fontSize: 42,
    bold: false,
    italic: false,
    underline: false,
    strikethrough: false,
  }),
});

// The font sizes a text may be given, in whole points.
export const FONT_SIZE_BOUNDS = Object.freeze({ min: 8, max: 120 });

// The options a figure record carries, as the toolbar and the store read them.
export interface FigureOptionsSource extends TextStyle {
  type: string;
  arrowSettings?: Partial<ArrowSettings>;
  shapeSettings?: Partial<ShapeSettings>;
  lineStyle?: LineStyle;
}

export interface FigureOptions {
  arrowSettings?: ArrowSettings;
  shapeSettings?: ShapeSettings;
  lineStyle?: LineStyle;
  textStyle?: FullTextStyle;
}

// A figure's options with the defaults filled in; an option group the figure
// does not carry is left out (a pen has no arrow settings to follow). The
// text style is there for a text figure and for any record that names a font.
export function figureOptionsOf(figure: FigureOptionsSource): FigureOptions {
  const options: FigureOptions = {};
  if (figure.arrowSettings !== undefined) {
    options.arrowSettings = { ...FIGURE_DEFAULTS.arrow, ...figure.arrowSettings };
  }
  if (figure.shapeSettings !== undefined) {
    options.shapeSettings = { ...FIGURE_DEFAULTS.shape, ...figure.shapeSettings };
  }
  if (figure.lineStyle !== undefined) {
    options.lineStyle = figure.lineStyle;
  }
  if (figure.type === "text" || figure.fontFamily !== undefined) {
    options.textStyle = textStyleOf(figure);
  }
  return options;
}

export function textStyleOf(style: TextStyle): FullTextStyle {
  const d = FIGURE_DEFAULTS.text;
  return {
    fontFamily: style.fontFamily ?? d.fontFamily,
    fontSize: style.fontSize ?? d.fontSize,
    bold: style.bold ?? d.bold,
    italic: style.italic ?? d.italic,
    underline: style.underline ?? d.underline,
    strikethrough: style.strikethrough ?? d.strikethrough,
  };
}
