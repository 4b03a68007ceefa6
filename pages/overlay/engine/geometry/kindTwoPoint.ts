// Lines, arrows, rectangles and ovals: figures of two points, with a handle
// on each end (lines and arrows) or on each corner of their box (rectangles
// and ovals), resized by dragging one.
import { arrowHitPolygon } from "./arrowHit";
import { constrainToRatio, snapAngle } from "./constraints";
import {
  EDGE_BAND,
  HIT_REACH,
  MIN_OVAL_RADIUS,
  OVAL_ERASER_VERTICES,
  OVAL_TOLERANCE,
} from "./constants";
import {
  boxOfPoints,
  boxOutline,
  ellipseLevel,
  ellipseOf,
  endpoints,
  hasFill,
  insideBox,
} from "./figureShape";
import { distanceToSegment, pointInPolygon, segmentsCross, stepCrosses } from "./primitives";
import type {
  FigureGeometry,
  FigureKindRow,
  GeometryFigure,
  HandleName,
  ResizeInput,
  SelectionMarks,
  ShapeType,
  Vec2,
} from "./types";

function nearSegmentOf(x: number, y: number, figure: GeometryFigure): boolean {
  const ends = endpoints(figure);
  return ends !== null && distanceToSegment([x, y], ends[0], ends[1]) <= HIT_REACH;
}

function insideArrow(x: number, y: number, figure: GeometryFigure): boolean {
  const ends = endpoints(figure);
  return (
    ends !== null && pointInPolygon(x, y, arrowHitPolygon(ends[0], ends[1], figure.widthIndex))
  );
}

function rectangleHit(x: number, y: number, figure: GeometryFigure): boolean {
  const box = boxOfPoints(endpoints(figure) ?? []);
  if (box === null) {
    return false;
  }
  // Corners that coincide leave no edge to click; such a rectangle is hit
  // like a point so that it can still be selected and erased.
  if (box.width < 1 && box.height < 1) {
    return nearSegmentOf(x, y, figure);
  }
  const right = box.x + box.width;
  const bottom = box.y + box.height;
  const withinX = x >= box.x && x <= right;
  const withinY = y >= box.y && y <= bottom;
  const nearTopOrBottom = Math.abs(y - box.y) <= EDGE_BAND || Math.abs(y - bottom) <= EDGE_BAND;
  const nearLeftOrRight = Math.abs(x - box.x) <= EDGE_BAND || Math.abs(x - right) <= EDGE_BAND;
  return (
    (withinX && nearTopOrBottom) ||
    (withinY && nearLeftOrRight) ||
    (hasFill(figure) && withinX && withinY)
  );
}

function ovalHit(x: number, y: number, figure: GeometryFigure): boolean {
  const e = ellipseOf(figure);
  if (e === null) {
    return false;
  }
  if (e.rx < MIN_OVAL_RADIUS || e.ry < MIN_OVAL_RADIUS) {
    return nearSegmentOf(x, y, figure);
  }
  const k = ellipseLevel(x, y, e);
  return Math.abs(k - 1) <= OVAL_TOLERANCE || (hasFill(figure) && k <= 1);
}

export function ovalOutlinePolygon(figure: GeometryFigure): Vec2[] {
  const e = ellipseOf(figure);
  if (e === null) {
    return [];
  }
  return Array.from({ length: OVAL_ERASER_VERTICES }, (_, k): Vec2 => {
    const angle = (2 * Math.PI * k) / OVAL_ERASER_VERTICES;
    return [e.cx + e.rx * Math.cos(angle), e.cy + e.ry * Math.sin(angle)];
  });
}

function endHandles(figure: GeometryFigure): [HandleName, Vec2][] {
  const ends = endpoints(figure);
  return ends === null
    ? []
    : [
        ["pointA", [ends[0][0], ends[0][1]]],
        ["pointB", [ends[1][0], ends[1][1]]],
      ];
}

function cornerHandles(figure: GeometryFigure): [HandleName, Vec2][] {
  const ends = endpoints(figure);
  if (ends === null) {
    return [];
  }
  const [[x1, y1], [x2, y2]] = ends;
  return [
    ["pointA", [x1, y1]],
    ["pointB", [x2, y2]],
    ["pointC", [x1, y2]],
    ["pointD", [x2, y1]],
  ];
}

// Two-point figures show their handles as the selection's dots, without a box.
function handleDots(handles: (figure: GeometryFigure) => [HandleName, Vec2][]) {
  return (figure: GeometryFigure): SelectionMarks => ({
    box: null,
    dots: handles(figure).map(([, position]) => position),
  });
}

const OPPOSITE_CORNER: Record<string, (a: Vec2, b: Vec2) => Vec2> = {
  pointA: (_a, b) => [b[0], b[1]],
  pointB: (a) => [a[0], a[1]],
  pointC: (a, b) => [b[0], a[1]],
  pointD: (a, b) => [a[0], b[1]],
};

// With Shift, an end snaps its angle about the other end; a corner keeps the
// box's ratio about the opposite corner.
function resizeTwoPoint(shift: "angle" | "ratio") {
  return (figure: GeometryFigure, handle: string, input: ResizeInput): void => {
    const a = figure.points[0];
    const b = figure.points[1];
    if (a === undefined || b === undefined) {
      return;
    }
    let { x, y } = input;
    if (input.isShiftPressed) {
      if (shift === "angle") {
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
  };
}

export const lineGeometry: FigureGeometry = {
  hit: nearSegmentOf,
  inside: () => false,
  erasedBy(q, previous, figure) {
    const ends = endpoints(figure);
    return (
      ends !== null &&
      (distanceToSegment(q, ends[0], ends[1]) <= HIT_REACH ||
        (previous !== undefined && segmentsCross(previous, q, ends[0], ends[1])))
    );
  },
  handles: endHandles,
  marks: handleDots(endHandles),
  resize: resizeTwoPoint("angle"),
};

export const arrowGeometry: FigureGeometry = {
  hit: (x, y, figure) => insideArrow(x, y, figure) || nearSegmentOf(x, y, figure),
  inside: insideArrow,
  erasedBy(q, previous, figure) {
    const ends = endpoints(figure);
    if (ends === null) {
      return false;
    }
    const polygon = arrowHitPolygon(ends[0], ends[1], figure.widthIndex);
    return pointInPolygon(q[0], q[1], polygon) || stepCrosses(previous, q, polygon, true);
  },
  handles: endHandles,
  marks: handleDots(endHandles),
  resize: resizeTwoPoint("angle"),
};

const rectangleGeometry: FigureGeometry = {
  hit: rectangleHit,
  inside(x, y, figure) {
    const box = boxOfPoints(endpoints(figure) ?? []);
    return box !== null && insideBox(x, y, box);
  },
  erasedBy(q, previous, figure) {
    const box = boxOfPoints(endpoints(figure) ?? []);
    return (
      box !== null &&
      (rectangleHit(q[0], q[1], figure) || stepCrosses(previous, q, boxOutline(box), true))
    );
  },
  handles: cornerHandles,
  marks: handleDots(cornerHandles),
  resize: resizeTwoPoint("ratio"),
};

const ovalGeometry: FigureGeometry = {
  hit: ovalHit,
  inside(x, y, figure) {
    const e = ellipseOf(figure);
    return e !== null && ellipseLevel(x, y, e) <= 1;
  },
  erasedBy: (q, previous, figure) =>
    ovalHit(q[0], q[1], figure) || stepCrosses(previous, q, ovalOutlinePolygon(figure), true),
  handles: cornerHandles,
  marks: handleDots(cornerHandles),
  resize: resizeTwoPoint("ratio"),
};

// The shapes' rows of the figure-kind table: a shape without its row does not
// compile.
export const SHAPE_KINDS: Readonly<Record<ShapeType, FigureKindRow>> = {
  rectangle: { geometry: rectangleGeometry, wheelSize: "stroke" },
  oval: { geometry: ovalGeometry, wheelSize: "stroke" },
};
