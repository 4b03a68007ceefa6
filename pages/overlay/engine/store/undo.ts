// Undo records hold the very figure records of the list, so later in-place
// edits (moves, colours) are seen through them.
import type { Figure } from "./engineApi";
import type { OverlayState, UndoRecord } from "./overlayState";

// A new action: onto the undo stack, and the redo stack is emptied.
export function recordAction(
  state: OverlayState,
  type: UndoRecord["type"],
  figures: Figure[],
): Pick<OverlayState, "undoStack" | "redoStack"> {
  return { undoStack: [...state.undoStack, { type, figures }], redoStack: [] };
}

function withoutIds(list: Figure[], figures: Figure[]): Figure[] {
  const ids = new Set(figures.map((figure) => figure.id));
  return list.filter((figure) => !ids.has(figure.id));
}

function replay(list: Figure[], record: UndoRecord, forward: boolean): Figure[] {
  const adds = (record.type === "add") === forward;
  return adds ? [...list, ...record.figures] : withoutIds(list, record.figures);
}

export function undoPatch(state: OverlayState): Partial<OverlayState> | null {
  const record = state.undoStack[state.undoStack.length - 1];
  if (record === undefined) {
    return null;
  }
  return {
    allFigures: replay(state.allFigures, record, false),
    undoStack: state.undoStack.slice(0, -1),
    redoStack: [...state.redoStack, record],
  };
}

export function redoPatch(state: OverlayState): Partial<OverlayState> | null {
  const record = state.redoStack[state.redoStack.length - 1];
  if (record === undefined) {
    return null;
  }
  return {
    allFigures: replay(state.allFigures, record, true),
    undoStack: [...state.undoStack, record],
    redoStack: state.redoStack.slice(0, -1),
  };
}
