// Resize handles and the selection marks' geometry.
import { HIT_REACH } from "./constants";
import { boxOfPoints, boxOutline, endpoints, padBox, textBox } from "./figureShape";
import { distanceBetween } from "./primitives";
import type { Box, GeometryFigure, Vec2 } from "./types";

export const SHAPE_HANDLES = ["pointA", "pointB", "pointC", "pointD"] as const;
export const TEXT_HANDLES = ["pointAScale", "pointBScale", "pointCScale", "pointDScale"] as const;
export type ShapeHandleName = (typeof SHAPE_HANDLES)[number];
export type TextHandleName = (typeof TEXT_HANDLES)[number];
export type HandleName = ShapeHandleName | TextHandleName;

// Handles in the order they are tried: first match wins.
export function handlePositions(figure: GeometryFigure): [HandleName, Vec2][] {
  switch (figure.type) {
    case "line":
    case "arrow": {
      const ends = endpoints(figure);
      return ends === null
        ? []
        : [
            ["pointA", [ends[0][0], ends[0][1]]],
            ["pointB", [ends[1][0], ends[1][1]]],
          ];
    }
    case "rectangle":
    case "oval": {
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
    case "text": {
      const box = textBox(figure);
      if (box === null) {
        return [];
      }
      const { x, y, width, height } = padBox(box);
      return [
        ["pointAScale", [x, y]],
        ["pointBScale", [x + width, y + height]],
        ["pointCScale", [x, y + height]],
        ["pointDScale", [x + width, y]],
      ];
    }
    default:
      return [];
  }
}

export function handleAtPoint(x: number, y: number, figure: GeometryFigure): HandleName | null {
  for (const [name, position] of handlePositions(figure)) {
    if (distanceBetween([x, y], position) <= HIT_REACH) {
      return name;
    }
  }
  return null;
}

export interface SelectionMarks {
  // The 1-px selection box (pens, highlighters, texts), if any.
  box: Box | null;
  // Where handle dots are drawn (on pens and highlighters they are marks only).
  dots: Vec2[];
}

export function selectionMarks(figure: GeometryFigure): SelectionMarks {
  switch (figure.type) {
    case "pen":
    case "highlighter": {
      const bounds = boxOfPoints(figure.points);
      if (bounds === null) {
        return { box: null, dots: [] };
      }
      const box = padBox(bounds);
      return { box, dots: boxOutline(box) };
    }
    case "text": {
      const bounds = textBox(figure);
      if (bounds === null) {
        return { box: null, dots: [] };
      }
      const box = padBox(bounds);
      return { box, dots: boxOutline(box) };
    }
    default:
      return { box: null, dots: handlePositions(figure).map(([, position]) => position) };
  }
}
