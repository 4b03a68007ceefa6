// Reading a figure's geometry safely: records that break the model's
// invariants (a line with one point, a text without a size) still give
// usable numbers instead of throwing.
import { MIN_TEXT_SCALE, SELECTION_PADDING } from "./constants";
import type { Box, GeometryFigure, Vec2 } from "./types";

// Start and end of a two-point figure; a missing end repeats the start.
export function endpoints(figure: GeometryFigure): [Vec2, Vec2] | null {
  const start = figure.points[0];
  if (start === undefined) {
    return null;
  }
  return [start, figure.points[1] ?? start];
}

export function boxOfPoints(points: readonly (readonly [number, number])[]): Box | null {
  if (points.length === 0) {
    return null;
  }
  let minX = Infinity;
  let minY = Infinity;
  let maxX = -Infinity;
  let maxY = -Infinity;
  for (const [x, y] of points) {
    minX = Math.min(minX, x);
    minY = Math.min(minY, y);
    maxX = Math.max(maxX, x);
    maxY = Math.max(maxY, y);
  }
  return { x: minX, y: minY, width: maxX - minX, height: maxY - minY };
}

export function textScale(figure: GeometryFigure): number {
  const scale = figure.scale;
  if (typeof scale !== "number" || !Number.isFinite(scale)) {
    return 1;
  }
  return Math.max(MIN_TEXT_SCALE, scale);
}

function extent(value: number | undefined): number {
  return typeof value === "number" && Number.isFinite(value) && value > 0 ? value : 0;
}

// Unscaled width and height of a text (0 when missing or not a size).
export function textExtent(figure: GeometryFigure): { width: number; height: number } {
  return { width: extent(figure.width), height: extent(figure.height) };
}

// The drawn box of a text: its point, width × scale by height × scale.
export function textBox(figure: GeometryFigure): Box | null {
  const origin = figure.points[0];
  if (origin === undefined) {
    return null;
  }
  const scale = textScale(figure);
  const { width, height } = textExtent(figure);
  return { x: origin[0], y: origin[1], width: width * scale, height: height * scale };
}

export function padBox(box: Box, padding = SELECTION_PADDING): Box {
  return {
    x: box.x - padding,
    y: box.y - padding,
    width: box.width + 2 * padding,
    height: box.height + 2 * padding,
  };
}

export function insideBox(x: number, y: number, box: Box): boolean {
  return x >= box.x && x <= box.x + box.width && y >= box.y && y <= box.y + box.height;
}

export function boxOutline(box: Box): Vec2[] {
  const right = box.x + box.width;
  const bottom = box.y + box.height;
  return [
    [box.x, box.y],
    [right, box.y],
    [right, bottom],
    [box.x, bottom],
  ];
}

export interface Ellipse {
  cx: number;
  cy: number;
  rx: number;
  ry: number;
}

// The ellipse inscribed in the box of a rectangle's or oval's two points.
export function ellipseOf(figure: GeometryFigure): Ellipse | null {
  const ends = endpoints(figure);
  if (ends === null) {
    return null;
  }
  const [[x1, y1], [x2, y2]] = ends;
  return {
    cx: (x1 + x2) / 2,
    cy: (y1 + y2) / 2,
    rx: Math.abs(x2 - x1) / 2,
    ry: Math.abs(y2 - y1) / 2,
  };
}

// The normalised ellipse equation: 1 on the outline, below 1 inside.
export function ellipseLevel(x: number, y: number, e: Ellipse): number {
  const u = (x - e.cx) / e.rx;
  const v = (y - e.cy) / e.ry;
  return u * u + v * v;
}

export function hasFill(figure: GeometryFigure): boolean {
  return figure.shapeSettings?.hasFill === true;
}
