// Moving, resizing and the Shift constraints. Functions that change a figure
// change its record in place; the caller then marks it changed and publishes
// a new list.
import {
  ANGLE_SNAP_STEP,
  MAX_RATIO,
  MIN_RATIO,
  MIN_RATIO_SIDE,
  MIN_SNAP_LENGTH,
  MIN_TEXT_SCALE,
} from "./constants";
import { boxOfPoints, textExtent, textScale } from "./figureShape";
import { handlePositions, type HandleName } from "./handles";
import { distanceBetween } from "./primitives";
import type { GeometryFigure, Vec2, XY } from "./types";

export function moveFigure(figure: GeometryFigure, from: XY, to: XY): void {
  const dx = to.x - from.x;
  const dy = to.y - from.y;
  for (const point of figure.points) {
    point[0] += dx;
    point[1] += dy;
  }
}

export function snapAngle(ox: number, oy: number, x: number, y: number): XY {
  const length = distanceBetween([ox, oy], [x, y]);
  if (length < MIN_SNAP_LENGTH) {
    return { x, y };
  }
  const angle = Math.round(Math.atan2(y - oy, x - ox) / ANGLE_SNAP_STEP) * ANGLE_SNAP_STEP;
  return { x: ox + length * Math.cos(angle), y: oy + length * Math.sin(angle) };
}

function clampRatio(ratio: number): number {
  return Math.min(MAX_RATIO, Math.max(MIN_RATIO, ratio));
}

// A ratio that is missing or not a positive number (a zero-size shape has
// none) counts as 1: squares and circles.
export function usableRatio(ratio: unknown): number {
  return typeof ratio === "number" && ratio > 0 && Number.isFinite(ratio) ? clampRatio(ratio) : 1;
}

function signOf(value: number): number {
  return value < 0 ? -1 : 1;
}

// Grows the box along its short side to the ratio, in the pointer's quadrant.
export function constrainToRatio(ox: number, oy: number, x: number, y: number, ratio: number): XY {
  const r = usableRatio(ratio);
  let dx = x - ox;
  let dy = y - oy;
  if (Math.abs(dx) < MIN_RATIO_SIDE) {
    dx = MIN_RATIO_SIDE;
  }
  if (Math.abs(dy) < MIN_RATIO_SIDE) {
    dy = MIN_RATIO_SIDE;
  }
  if (Math.abs(dy) <= Math.abs(dx) / r) {
    return { x, y: oy + (signOf(dy) * Math.abs(dx)) / r };
  }
  return { x: ox + signOf(dx) * Math.abs(dy) * r, y };
}

// Width over height, clamped; corners that coincide give 1.
export function shapeRatio(figure: GeometryFigure): number {
  const [a, b] = figure.points;
  if (a === undefined || b === undefined) {
    return 1;
  }
  const width = Math.abs(b[0] - a[0]);
  const height = Math.abs(b[1] - a[1]);
  if (width === 0 && height === 0) {
    return 1;
  }
  if (height === 0) {
    return MAX_RATIO;
  }
  const ratio = width / height;
  return Number.isFinite(ratio) ? clampRatio(ratio) : 1;
}

export interface ResizeInput extends XY {
  isShiftPressed?: boolean;
}

const OPPOSITE_CORNER: Record<string, (a: Vec2, b: Vec2) => Vec2> = {
  pointA: (_a, b) => [b[0], b[1]],
  pointB: (a) => [a[0], a[1]],
  pointC: (a, b) => [b[0], a[1]],
  pointD: (a, b) => [a[0], b[1]],
};

function resizeTwoPoint(figure: GeometryFigure, handle: string, input: ResizeInput): void {
  const a = figure.points[0];
  const b = figure.points[1];
  if (a === undefined || b === undefined) {
    return;
  }
  let { x, y } = input;
  if (input.isShiftPressed) {
    if (figure.type === "line" || figure.type === "arrow") {
      const fixed = handle === "pointA" ? b : a;
      ({ x, y } = snapAngle(fixed[0], fixed[1], x, y));
    } else {
      const opposite = OPPOSITE_CORNER[handle];
      if (opposite !== undefined) {
        const [fx, fy] = opposite(a, b);
        ({ x, y } = constrainToRatio(fx, fy, x, y, figure.ratio ?? 1));
      }
    }
  }
  switch (handle) {
    case "pointA":
      a[0] = x;
      a[1] = y;
      break;
    case "pointB":
      b[0] = x;
      b[1] = y;
      break;
    case "pointC":
      a[0] = x;
      b[1] = y;
      break;
    case "pointD":
      b[0] = x;
      a[1] = y;
      break;
  }
}

// Relative drag along one axis; an axis without extent (a zero-width text)
// cannot be dragged and takes no part, so the scale never becomes infinite.
function relative(drag: number, extent: number): number {
  return extent > 0 ? drag / extent : -Infinity;
}

function resizeText(figure: GeometryFigure, handle: string, input: ResizeInput): void {
  const origin = figure.points[0];
  const position = handlePositions(figure).find(([name]) => name === handle)?.[1];
  if (origin === undefined || position === undefined) {
    return;
  }
  const { width: w0, height: h0 } = textExtent(figure);
  const [hx, hy] = position;
  const { x, y } = input;
  const drags: Record<string, [number, number]> = {
    pointAScale: [hx - x, hy - y],
    pointBScale: [x - hx, y - hy],
    pointCScale: [hx - x, y - hy],
    pointDScale: [x - hx, hy - y],
  };
  const drag = drags[handle];
  if (drag === undefined) {
    return;
  }
  const [dragX, dragY] = drag;
  const d = Math.max(relative(dragX, w0), relative(dragY, h0));
  const s = textScale(figure);
  const next = Number.isFinite(d) ? Math.max(MIN_TEXT_SCALE, s + d) : s;
  const grow = next - s;
  if (handle === "pointAScale" || handle === "pointCScale") {
    origin[0] -= w0 * grow;
  }
  if (handle === "pointAScale" || handle === "pointDScale") {
    origin[1] -= h0 * grow;
  }
  figure.scale = next;
}

// Handle names come back from the selection record as plain texts; a name
// that is not one of the figure's handles changes nothing.
export function resizeFigure(
  figure: GeometryFigure,
  handle: HandleName | (string & {}),
  input: ResizeInput,
): void {
  if (figure.type === "text") {
    resizeText(figure, handle, input);
  } else if (
    figure.type === "line" ||
    figure.type === "arrow" ||
    figure.type === "rectangle" ||
    figure.type === "oval"
  ) {
    resizeTwoPoint(figure, handle, input);
  }
}

// Middle of the points' box; a text's box reaches its scaled width and height.
export function figureCenter(figure: GeometryFigure): Vec2 {
  const box = boxOfPoints(figure.points);
  if (box === null) {
    return [0, 0];
  }
  if (figure.type === "text") {
    const scale = textScale(figure);
    const { width, height } = textExtent(figure);
    box.width += width * scale;
    box.height += height * scale;
  }
  return [box.x + box.width / 2, box.y + box.height / 2];
}

export function centerFigureAt(figure: GeometryFigure, x: number, y: number): Vec2[] {
  const [cx, cy] = figureCenter(figure);
  return figure.points.map(([px, py]): Vec2 => [px + x - cx, py + y - cy]);
}
