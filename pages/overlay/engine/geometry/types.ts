// The shapes geometry works on. Geometry imports nothing, so these are the
// fields it reads, which the model's `Figure` records satisfy.

// The shapes: figures drawn in the box of their two points, an outline that
// the shape popover can fill, kept to their ratio with Shift. They share one
// record type, and the two-point tool makes each alike; geometry and render
// take a row each (`kindTwoPoint.ts`, `render/kindShape.ts`).
export const SHAPE_TYPES = ["rectangle", "oval"] as const;
export type ShapeType = (typeof SHAPE_TYPES)[number];

// The kinds of figure, each handled by one row in every layer that draws or
// touches figures.
export const FIGURE_TYPES = [
  "pen",
  "highlighter",
  "line",
  "arrow",
  ...SHAPE_TYPES,
  "text",
] as const;
export type FigureType = (typeof FIGURE_TYPES)[number];

// A point [x, y] in page pixels; figures' points are changed in place.
export type Vec2 = [number, number];

export interface XY {
  x: number;
  y: number;
}

export interface GeometryFigure {
  type: string;
  points: Vec2[];
  widthIndex?: number;
  ratio?: number;
  shapeSettings?: { hasFill?: boolean };
  // Text only: unscaled extent and display scale.
  width?: number;
  height?: number;
  scale?: number;
}

export interface Box {
  x: number;
  y: number;
  width: number;
  height: number;
}

export const SHAPE_HANDLES = ["pointA", "pointB", "pointC", "pointD"] as const;
export const TEXT_HANDLES = ["pointAScale", "pointBScale", "pointCScale", "pointDScale"] as const;
export type ShapeHandleName = (typeof SHAPE_HANDLES)[number];
export type TextHandleName = (typeof TEXT_HANDLES)[number];
export type HandleName = ShapeHandleName | TextHandleName;

export interface SelectionMarks {
  // The 1-px selection box (pens, highlighters, texts), if any.
  box: Box | null;
  // Where handle dots are drawn (on pens and highlighters they are marks only).
  dots: Vec2[];
}

export interface ResizeInput extends XY {
  isShiftPressed?: boolean;
}

// The geometry of one kind of figure.
// What one Shift+wheel notch changes: the font size or the stroke width.
export type SizeTarget = "text" | "stroke";

export interface FigureGeometry {
  // Whether a click at (x, y) selects the figure.
  hit(x: number, y: number, figure: GeometryFigure): boolean;
  // Whether a press at (x, y) on the selected figure drags it.
  inside(x: number, y: number, figure: GeometryFigure): boolean;
  // Whether the eraser's newest point `q`, or its segment from `previous`,
  // touches the figure.
  erasedBy(q: Vec2, previous: Vec2 | undefined, figure: GeometryFigure): boolean;
  // Handles in the order they are tried: first match wins.
  handles(figure: GeometryFigure): [HandleName, Vec2][];
  marks(figure: GeometryFigure): SelectionMarks;
  // Changes the record in place; a name that is not one of its handles
  // changes nothing.
  resize(figure: GeometryFigure, handle: string, input: ResizeInput): void;
}

// One kind's row of the figure-kind table (`figureKinds.ts`).
export interface FigureKindRow {
  geometry: FigureGeometry;
  // What Shift+wheel changes while the kind's tool is chosen or a figure of
  // the kind is selected: the font size or the stroke width.
  wheelSize: SizeTarget;
}
