// Undo records hold the very figure records of the list, so later in-place
// edits (moves, colours) are seen through them.
import type { Figure } from "./engineApi";
import {
  EMPTY_UNDO_STACK,
  type OverlayState,
  type UndoRecord,
  type UndoStack,
} from "./overlayState";

function pushed(stack: UndoStack, record: UndoRecord): UndoStack {
  return { length: stack.length + 1, top: record, below: stack };
}

// The records of a stack, oldest first.
export function undoRecords(stack: UndoStack): UndoRecord[] {
  const records: UndoRecord[] = [];
  for (let at: UndoStack | null = stack; at !== null && at.top !== null; at = at.below) {
    records.push(at.top);
  }
  return records.reverse();
}

// A new action: onto the undo stack, and the redo stack is emptied.
export function recordAction(
  state: OverlayState,
  type: UndoRecord["type"],
  figures: Figure[],
): Pick<OverlayState, "undoStack" | "redoStack"> {
  return { undoStack: pushed(state.undoStack, { type, figures }), redoStack: EMPTY_UNDO_STACK };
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
  const { top: record, below } = state.undoStack;
  if (record === null || below === null) {
    return null;
  }
  return {
    allFigures: replay(state.allFigures, record, false),
    undoStack: below,
    redoStack: pushed(state.redoStack, record),
  };
}

export function redoPatch(state: OverlayState): Partial<OverlayState> | null {
  const { top: record, below } = state.redoStack;
  if (record === null || below === null) {
    return null;
  }
  return {
    allFigures: replay(state.allFigures, record, true),
    undoStack: pushed(state.undoStack, record),
    redoStack: below,
  };
}
