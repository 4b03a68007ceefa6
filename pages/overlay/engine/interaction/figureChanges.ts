// Figures are changed in place; the renderer's caches learn of it here.
import type { OverlayState } from "../store/overlayState";

export {
  markFigureChanged as markChanged,
  markPointsShared,
  markStrokeFinished,
  markStrokeStarted,
} from "../store/engineApi";

// The patch that tells whatever draws the list that a figure in it changed in
// place; the list itself stays the same array.
export function changedInPlace(state: Pick<OverlayState, "figuresRevision">) {
  return { figuresRevision: state.figuresRevision + 1 };
}
