// Pens and highlighters: every move adds a point; the stroke is kept, however
// short, at the release, and from then on outlined as finished.
import type { HighlighterFigure, PenFigure } from "../store/engineApi";
import { recordAction } from "../store/undo";
import {
  changedInPlace,
  markChanged,
  markStrokeFinished,
  markStrokeStarted,
} from "./figureChanges";
import { movesNothing, strokedFields, type PointerTool } from "./tool";

export function strokeTool(kind: (PenFigure | HighlighterFigure)["type"]): PointerTool {
  return {
    press(ctx, { p, state }) {
      const figure: PenFigure | HighlighterFigure = strokedFields(ctx, state, kind, [[p.x, p.y]]);
      markStrokeStarted(figure);
      ctx.set({ allFigures: [...state.allFigures, figure], isDrawing: true });
      return {
        move(q, now) {
          figure.points.push([q.x, q.y]);
          markChanged(figure);
          ctx.set(changedInPlace(now));
        },
        release(_q, now) {
          markStrokeFinished(figure);
          // Gone when the desk was cleared while drawing.
          if (now.allFigures.includes(figure)) {
            // The canvas draws the finished outline.
            ctx.set({ ...changedInPlace(now), ...recordAction(now, "add", [figure]) });
          }
        },
      };
    },
    hoverMoves: movesNothing,
  };
}
