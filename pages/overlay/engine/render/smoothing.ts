// The rainbow pen's lazy brush: the brush trails the pointer at a fixed
// radius, which takes the jitter out of slow strokes.
import type { Vec2 } from "../geometry";

export const MAX_LAZY_RADIUS = 6;

export function smoothRainbowPoints(
  points: readonly (readonly [number, number])[],
  width: number,
): Vec2[] {
  const first = points[0];
  if (first === undefined) {
    return [];
  }
  const radius = Math.min(width / 2, MAX_LAZY_RADIUS);
  let [bx, by] = first;
  const smoothed: Vec2[] = [[bx, by]];
  for (const [x, y] of points.slice(1)) {
    const distance = Math.hypot(x - bx, y - by);
    // Compared at 0.1 px, so a pointer resting at the radius does not creep.
    if (Math.round((distance - radius) * 10) / 10 > 0) {
      const move = (distance - radius) / distance;
      bx += (x - bx) * move;
      by += (y - by) * move;
      smoothed.push([bx, by]);
    }
  }
  return smoothed;
}
