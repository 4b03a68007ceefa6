// Trail points live a fixed time each, oldest first: the same outcome as one
// timer per point, but checked once per animation frame. The times live
// beside the trail, which keeps its documented fields.
import { ERASER_POINT_LIFETIME_MS, LASER_POINT_LIFETIME_MS } from "./constants";
import type { Trail } from "./figure";

export function trailPointLifetime(trail: Pick<Trail, "type">): number {
  return trail.type === "laser" ? LASER_POINT_LIFETIME_MS : ERASER_POINT_LIFETIME_MS;
}

export interface TrailAger {
  // Call for every point appended to a trail (the first one included).
  pointAdded(trail: Trail, now: number): void;
  // Drops, in place, every point whose lifetime has ended; true when any was.
  expire(trails: readonly Trail[], now: number): boolean;
}

export function createTrailAger(): TrailAger {
  const times = new WeakMap<Trail, number[]>();
  return {
    pointAdded(trail, now) {
      const list = times.get(trail);
      if (list === undefined) {
        times.set(trail, [now]);
      } else {
        list.push(now);
      }
    },
    expire(trails, now) {
      let changed = false;
      for (const trail of trails) {
        const list = times.get(trail);
        if (list === undefined) {
          continue;
        }
        // Points emptied by someone else (a laser click) take their times along.
        if (list.length > trail.points.length) {
          list.splice(0, list.length - trail.points.length);
        }
        const lifetime = trailPointLifetime(trail);
        let expired = list.findIndex((added) => added + lifetime > now);
        if (expired < 0) {
          expired = list.length;
        }
        if (expired > 0) {
          list.splice(0, expired);
          trail.points.splice(0, expired);
          changed = true;
        }
      }
      return changed;
    },
  };
}
