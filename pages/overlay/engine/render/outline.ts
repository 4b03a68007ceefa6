// Stroke outlines from the freehand generator, and the closed path that fills
// them.
import getStroke from "perfect-freehand";
import type { Vec2 } from "../geometry";

export interface OutlineOptions {
  size: number;
  thinning?: number;
  simulatePressure?: boolean;
  start?: { taper?: boolean; cap?: boolean };
  // The stroke is complete: its outline ends at the last point instead of
  // trailing it.
  last?: boolean;
}

// Options per caller; everything else is the generator's default (thinning
// 0.5, smoothing 0.5, streamline 0.5, simulated pressure, round caps).
export const PEN_OUTLINE: Omit<OutlineOptions, "size"> = {};
export const HIGHLIGHTER_OUTLINE: Omit<OutlineOptions, "size"> = {
  simulatePressure: false,
  thinning: 0,
};
export const TRAIL_OUTLINE: Omit<OutlineOptions, "size"> = {
  simulatePressure: false,
  start: { taper: true, cap: true },
};

export function strokeOutline(points: readonly Vec2[], options: OutlineOptions): number[][] {
  if (points.length === 0 || !(options.size > 0)) {
    return [];
  }
  return getStroke(points as Vec2[], options);
}

export interface PathSink {
  moveTo(x: number, y: number): void;
  quadraticCurveTo(cpx: number, cpy: number, x: number, y: number): void;
  closePath(): void;
}

// One quadratic curve per outline point, ending halfway to the next one.
export function outlinePath<T extends PathSink>(outline: readonly number[][], sink: T): T {
  const [first] = outline;
  if (first === undefined) {
    return sink;
  }
  const [x0 = 0, y0 = 0] = first;
  sink.moveTo(x0, y0);
  outline.forEach(([x = 0, y = 0], i) => {
    const [nx = x0, ny = y0] = outline[i + 1] ?? first;
    sink.quadraticCurveTo(x, y, (x + nx) / 2, (y + ny) / 2);
  });
  sink.closePath();
  return sink;
}
