// What a click selects, what a press is inside of, and what the eraser's
// newest point and newest segment touch.
import { arrowHitPolygon } from "./arrowHit";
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
  padBox,
  textBox,
} from "./figureShape";
import {
  distanceBetween,
  distanceToSegment,
  nearPolyline,
  pointInPolygon,
  segmentCrossesPolyline,
  segmentsCross,
} from "./primitives";
import type { GeometryFigure, Vec2 } from "./types";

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

function insideTextBox(x: number, y: number, figure: GeometryFigure): boolean {
  const box = textBox(figure);
  return box !== null && insideBox(x, y, padBox(box));
}

export function hitTestFigure(x: number, y: number, figure: GeometryFigure): boolean {
  switch (figure.type) {
    case "pen":
    case "highlighter":
      return nearPolyline(x, y, figure.points);
    case "line":
      return nearSegmentOf(x, y, figure);
    case "arrow":
      return insideArrow(x, y, figure) || nearSegmentOf(x, y, figure);
    case "rectangle":
      return rectangleHit(x, y, figure);
    case "oval":
      return ovalHit(x, y, figure);
    case "text":
      return insideTextBox(x, y, figure);
    default:
      return false;
  }
}

export function insideFigure(x: number, y: number, figure: GeometryFigure): boolean {
  switch (figure.type) {
    case "arrow":
      return insideArrow(x, y, figure);
    case "rectangle": {
      const box = boxOfPoints(endpoints(figure) ?? []);
      return box !== null && insideBox(x, y, box);
    }
    case "oval": {
      const e = ellipseOf(figure);
      return e !== null && ellipseLevel(x, y, e) <= 1;
    }
    default:
      return false;
  }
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

// The trail's width does not matter; a fast stroke that passes a figure
// between two samples still erases it through the segment test.
export function eraserHitsFigure(trail: { points: Vec2[] }, figure: GeometryFigure): boolean {
  const q = trail.points[trail.points.length - 1];
  if (q === undefined) {
    return false;
  }
  const previous = trail.points[trail.points.length - 2];
  const crosses = (outline: readonly Vec2[], closed: boolean) =>
    previous !== undefined && segmentCrossesPolyline(previous, q, outline, closed);
  const [x, y] = q;
  switch (figure.type) {
    case "pen":
    case "highlighter": {
      const points = figure.points;
      const [only] = points;
      if (points.length < 2) {
        return only !== undefined && distanceBetween(q, only) <= HIT_REACH;
      }
      return nearPolyline(x, y, points) || crosses(points, false);
    }
    case "line": {
      const ends = endpoints(figure);
      return (
        ends !== null &&
        (distanceToSegment(q, ends[0], ends[1]) <= HIT_REACH ||
          (previous !== undefined && segmentsCross(previous, q, ends[0], ends[1])))
      );
    }
    case "arrow": {
      const ends = endpoints(figure);
      if (ends === null) {
        return false;
      }
      const polygon = arrowHitPolygon(ends[0], ends[1], figure.widthIndex);
      return pointInPolygon(x, y, polygon) || crosses(polygon, true);
    }
    case "rectangle": {
      const box = boxOfPoints(endpoints(figure) ?? []);
      return box !== null && (rectangleHit(x, y, figure) || crosses(boxOutline(box), true));
    }
    case "oval":
      return ovalHit(x, y, figure) || crosses(ovalOutlinePolygon(figure), true);
    case "text": {
      const box = textBox(figure);
      return box !== null && (insideBox(x, y, padBox(box)) || crosses(boxOutline(box), true));
    }
    default:
      return false;
  }
}
