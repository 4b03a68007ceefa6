// Paths of the two-point figures: rounded rectangles, ellipses, arrow heads.
import type { Vec2 } from "../geometry";

export type LineStyleName = string | undefined;

// Dash pattern of a line style at a line width; "dotted" draws round dots of
// the line's width through its round caps.
export function dashPattern(style: LineStyleName, width: number): number[] {
  switch (style) {
    case "dashed":
      return [3 * width, 2 * width];
    case "dotted":
      return [0.1, 2 * width];
    default:
      return [];
  }
}

// Up to this size in either direction a rectangle keeps square corners.
export const SQUARE_CORNER_LIMIT = 20;
export const CORNER_RADIUS = 10;

export function roundedRectPath(a: Vec2, b: Vec2, path: Path2D = new Path2D()): Path2D {
  const x = Math.min(a[0], b[0]);
  const y = Math.min(a[1], b[1]);
  const w = Math.abs(b[0] - a[0]);
  const h = Math.abs(b[1] - a[1]);
  const k = w > SQUARE_CORNER_LIMIT && h > SQUARE_CORNER_LIMIT ? CORNER_RADIUS : 0;
  const quarter = Math.PI / 2;
  path.moveTo(x + k, y);
  path.lineTo(x + w - k, y);
  path.arc(x + w - k, y + k, k, -quarter, 0);
  path.lineTo(x + w, y + h - k);
  path.arc(x + w - k, y + h - k, k, 0, quarter);
  path.lineTo(x + k, y + h);
  path.arc(x + k, y + h - k, k, quarter, 2 * quarter);
  path.lineTo(x, y + k);
  path.arc(x + k, y + k, k, 2 * quarter, 3 * quarter);
  path.closePath();
  return path;
}

export function ellipsePath(a: Vec2, b: Vec2, path: Path2D = new Path2D()): Path2D {
  const cx = (a[0] + b[0]) / 2;
  const cy = (a[1] + b[1]) / 2;
  const rx = Math.abs(b[0] - a[0]) / 2;
  const ry = Math.abs(b[1] - a[1]) / 2;
  path.moveTo(cx + rx, cy);
  path.ellipse(cx, cy, rx, ry, 0, 0, 2 * Math.PI);
  path.closePath();
  return path;
}

export function segmentPath(a: Vec2, b: Vec2, path: Path2D = new Path2D()): Path2D {
  path.moveTo(a[0], a[1]);
  path.lineTo(b[0], b[1]);
  return path;
}

export interface ArrowParts {
  shaftFrom: Vec2;
  shaftTo: Vec2;
  // Open heads: line segments [from, to].
  strokes: [Vec2, Vec2][];
  // Filled heads: polygons, or circles as [centre, radius].
  polygons: Vec2[][];
  circles: [Vec2, number][];
}

function at(p: Vec2, distance: number, angle: number): Vec2 {
  return [p[0] + distance * Math.cos(angle), p[1] + distance * Math.sin(angle)];
}

// Head sizes grow with the line width w. A zero-length arrow points right
// (atan2(0, 0) = 0), which is also where its hit polygon lies.
export function arrowParts(
  start: Vec2,
  end: Vec2,
  w: number,
  headType: unknown,
  doubleHead: boolean,
): ArrowParts {
  const theta = Math.atan2(end[1] - start[1], end[0] - start[0]);
  const back = theta + Math.PI;
  const parts: ArrowParts = {
    shaftFrom: start,
    shaftTo: end,
    strokes: [],
    polygons: [],
    circles: [],
  };
  const inset = (distance: number) => {
    parts.shaftTo = at(end, distance, back);
    if (doubleHead) {
      parts.shaftFrom = at(start, distance, theta);
    }
  };
  switch (headType) {
    case "triangle": {
      const a = 10 + 2 * w;
      inset(0.8 * a);
      const six = Math.PI / 6;
      parts.polygons.push([end, at(end, a, back - six), at(end, a, back + six)]);
      if (doubleHead) {
        parts.polygons.push([start, at(start, a, theta - six), at(start, a, theta + six)]);
      }
      break;
    }
    case "circle": {
      const a = 5 + w;
      inset(a);
      parts.circles.push([end, a]);
      if (doubleHead) {
        parts.circles.push([start, a]);
      }
      break;
    }
    case "diamond": {
      const a = 8 + 1.5 * w;
      inset(a);
      const four = Math.PI / 4;
      const diamond = (tip: Vec2, away: number): Vec2[] => [
        tip,
        at(tip, a, away - four),
        at(tip, a * Math.SQRT2, away),
        at(tip, a, away + four),
      ];
      parts.polygons.push(diamond(end, back));
      if (doubleHead) {
        parts.polygons.push(diamond(start, theta));
      }
      break;
    }
    default: {
      const a = 15 + 1.5 * w;
      const six = Math.PI / 6;
      parts.strokes.push([end, at(end, a, back - six)], [end, at(end, a, back + six)]);
      if (doubleHead) {
        parts.strokes.push([start, at(start, a, theta - six)], [start, at(start, a, theta + six)]);
      }
    }
  }
  return parts;
}

export interface ArrowPaths {
  shaft: Path2D;
  strokes: Path2D | null;
  fills: Path2D | null;
}

export function arrowPaths(parts: ArrowParts): ArrowPaths {
  const shaft = segmentPath(parts.shaftFrom, parts.shaftTo);
  let strokes: Path2D | null = null;
  if (parts.strokes.length > 0) {
    strokes = new Path2D();
    for (const [from, to] of parts.strokes) {
      segmentPath(from, to, strokes);
    }
  }
  let fills: Path2D | null = null;
  if (parts.polygons.length > 0 || parts.circles.length > 0) {
    const path = new Path2D();
    for (const polygon of parts.polygons) {
      polygon.forEach(([x, y], i) => (i === 0 ? path.moveTo(x, y) : path.lineTo(x, y)));
      path.closePath();
    }
    for (const [[x, y], r] of parts.circles) {
      path.moveTo(x + r, y);
      path.arc(x, y, r, 0, 2 * Math.PI);
      path.closePath();
    }
    fills = path;
  }
  return { shaft, strokes, fills };
}
