// The drawing records of the overlay page: plain objects, changed in place,
// never stored or sent anywhere.
import type { FigureType, ShapeType, Vec2 } from "../geometry";

export type Point = Vec2;

// The kinds are listed with the geometry, the lowest layer that tells them apart.
export { FIGURE_TYPES, SHAPE_TYPES, type FigureType, type ShapeType } from "../geometry";

export type LineStyle = "solid" | "dashed" | "dotted";
// In the order the arrow popover shows them.
export const ARROW_HEAD_TYPES = Object.freeze(["arrow", "triangle", "circle", "diamond"] as const);
export type ArrowHeadType = (typeof ARROW_HEAD_TYPES)[number];

export interface ArrowSettings {
  doubleHead: boolean;
  headType: ArrowHeadType;
}

export interface ShapeSettings {
  hasFill: boolean;
  // Percent, 0..100.
  fillOpacity: number;
}

interface ColoredRecord {
  id: number;
  colorIndex: number;
  // Copied from the palette at creation or colour change; drawn before the
  // palette. A record without one (or with one that is not a colour) is drawn
  // in its palette entry's colours.
  color?: string;
  highlighterColor?: string;
  widthIndex: number;
  points: Point[];
  // Hue in degrees at which a rainbow record starts.
  rainbowColorDeg: number;
  // 0.25..16; 1 when absent.
  rainbowSpeed?: number;
}

interface StrokedFigure extends ColoredRecord {
  // 1..maximum stroke width; the preset's size when absent.
  strokeWidth?: number;
  // Width over height; used by Shift-resizing of rectangles and ovals.
  ratio: number;
}

export interface PenFigure extends StrokedFigure {
  type: "pen";
}

export interface HighlighterFigure extends StrokedFigure {
  type: "highlighter";
}

export interface LineFigure extends StrokedFigure {
  type: "line";
  lineStyle?: LineStyle;
}

export interface ArrowFigure extends StrokedFigure {
  type: "arrow";
  arrowSettings?: Partial<ArrowSettings>;
  lineStyle?: LineStyle;
}

export interface ShapeFigure extends StrokedFigure {
  type: ShapeType;
  shapeSettings?: Partial<ShapeSettings>;
  lineStyle?: LineStyle;
}

export interface TextStyle {
  fontFamily?: string;
  fontSize?: number;
  bold?: boolean;
  italic?: boolean;
  underline?: boolean;
  strikethrough?: boolean;
}

export interface TextFigure extends ColoredRecord, TextStyle {
  type: "text";
  // Lines separated by "\n"; never empty.
  text: string;
  // At least MIN_TEXT_SCALE.
  scale: number;
  // Unscaled extent from `measureTextFigure`.
  width: number;
  height: number;
}

export type Figure =
  PenFigure | HighlighterFigure | LineFigure | ArrowFigure | ShapeFigure | TextFigure;

export type TwoPointFigure = LineFigure | ArrowFigure | ShapeFigure;

// Every kind has a record type above: a kind listed without one does not
// compile here.
type Holds<T extends true> = T;
export type EveryKindHasARecord = Holds<
  [Exclude<FigureType, Figure["type"]>] extends [never] ? true : false
>;

export interface LaserTrail extends ColoredRecord {
  type: "laser";
}

export interface EraserTrail {
  id: number;
  type: "eraser";
  widthIndex: number;
  points: Point[];
}

export type Trail = LaserTrail | EraserTrail;

export interface Ripple {
  id: number;
  // The single place of a laser click.
  points: Point;
}

// The selection as the renderer needs it; the interaction layer keeps more.
export interface ActiveFigureInfo {
  id: number;
}
