// The arrow hit polygon: a wedge-shaped shaft and a head, scaled down for
// arrows shorter than the row's `max_scale_length`.
import { MIN_ARROW_HIT_LENGTH } from "./constants";
import { distanceBetween } from "./primitives";
import type { Vec2 } from "./types";

export interface ArrowHitRow {
  max_scale_length: number;
  d1_y: number;
  d2_y: number;
  d3_y: number;
  d2_x: number;
  d3_x: number;
}

const MEDIUM_ROW: Readonly<ArrowHitRow> = Object.freeze({
  max_scale_length: 300,
  d1_y: 3,
  d2_y: 12,
  d3_y: 36,
  d2_x: 38,
  d3_x: 40,
});

export const ARROW_HIT_TABLE: readonly Readonly<ArrowHitRow>[] = Object.freeze([
  { max_scale_length: 100, d1_y: 1, d2_y: 5, d3_y: 15, d2_x: 13, d3_x: 15 },
  { max_scale_length: 200, d1_y: 2, d2_y: 7, d3_y: 21, d2_x: 18, d3_x: 20 },
  MEDIUM_ROW,
  { max_scale_length: 400, d1_y: 4, d2_y: 17, d3_y: 51, d2_x: 58, d3_x: 60 },
]);

export function arrowHitRow(widthIndex: number | undefined): Readonly<ArrowHitRow> {
  return ARROW_HIT_TABLE[widthIndex ?? -1] ?? MEDIUM_ROW;
}

// A zero-length arrow has no direction of its own; it takes the direction the
// renderer draws it in (to the right, atan2(0, 0) = 0), so it keeps a polygon
// that can be clicked and erased.
export function arrowDirection(start: readonly [number, number], end: readonly [number, number]) {
  const length = distanceBetween(start, end);
  if (!(length > 0)) {
    return { length: 0, ux: 1, uy: 0 };
  }
  return { length, ux: (end[0] - start[0]) / length, uy: (end[1] - start[1]) / length };
}

export function arrowHitPolygon(
  start: readonly [number, number],
  end: readonly [number, number],
  widthIndex?: number,
): Vec2[] {
  const { length, ux, uy } = arrowDirection(start, end);
  const l = Math.max(length, MIN_ARROW_HIT_LENGTH);
  const row = arrowHitRow(widthIndex);
  const t = Math.min(l / row.max_scale_length, 1);
  const d1 = Math.max(row.d1_y * t, 1);
  const local: [number, number][] = [
    [0, d1],
    [l - row.d2_x * t, row.d2_y * t],
    [l - row.d3_x * t, row.d3_y * t],
    [l, 0],
    [l - row.d3_x * t, -row.d3_y * t],
    [l - row.d2_x * t, -row.d2_y * t],
    [0, -d1],
  ];
  return local.map(([along, across]) => [
    start[0] + along * ux - across * uy,
    start[1] + along * uy + across * ux,
  ]);
}
