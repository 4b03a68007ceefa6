// Laser and eraser points age in one pass per animation frame instead of one
// timer per point. Each point still leaves once its own lifetime is over,
// oldest first, so a trail keeps its length at any pointer speed. The loop
// belongs to the page, not to the canvas: trails keep ageing while the
// drawings are hidden, and it stops as soon as no trail has points left.
import {
  animationFrameScheduler,
  createTrailAger,
  type FrameScheduler,
  type Trail,
} from "../store/engineApi";
import type { OverlayModel } from "../store/overlayStore";

export interface TrailExpiry {
  // Call for every point appended to a trail, the first one included.
  pointAdded(trail: Trail): void;
  // Drops the points whose lifetime is over now; input handlers call it so
  // that they see the trails as they are at that moment, not as of the last
  // frame.
  expireNow(): void;
  dispose(): void;
}

export function createTrailExpiry(
  model: OverlayModel,
  frames: FrameScheduler = animationFrameScheduler(),
): TrailExpiry {
  const { env, get, set } = model;
  const ager = createTrailAger();
  let cancelFrame: (() => void) | null = null;

  // Trails that left their list (desk cleared) are not looked at again.
  function expireNow(): void {
    const state = get();
    const now = env.now();
    const laser = ager.expire(state.allLaserFigures, now);
    const eraser = ager.expire(state.allEraserFigures, now);
    if (laser || eraser) {
      set({
        ...(laser ? { allLaserFigures: [...state.allLaserFigures] } : {}),
        ...(eraser ? { allEraserFigures: [...state.allEraserFigures] } : {}),
      });
    }
  }

  function anyLive(): boolean {
    const state = get();
    const live = (trail: Trail) => trail.points.length > 0;
    return state.allLaserFigures.some(live) || state.allEraserFigures.some(live);
  }

  // The frame's own timestamp is ignored: point times come from the page clock.
  function frame(): void {
    cancelFrame = null;
    expireNow();
    if (anyLive()) {
      cancelFrame = frames.request(frame);
    }
  }

  return {
    pointAdded(trail) {
      ager.pointAdded(trail, env.now());
      if (cancelFrame === null) {
        cancelFrame = frames.request(frame);
      }
    },
    expireNow,
    dispose() {
      cancelFrame?.();
      cancelFrame = null;
    },
  };
}
