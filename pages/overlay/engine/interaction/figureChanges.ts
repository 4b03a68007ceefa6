// Figures are changed in place; the renderer's caches learn of it here.
export {
  markFigureChanged as markChanged,
  markStrokeFinished,
  markStrokeStarted,
} from "../store/engineApi";
