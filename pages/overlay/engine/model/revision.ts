// Figures are changed in place, so the renderer cannot see a change by
// identity. Every handler that changes a figure (points, colour, width, text,
// scale, settings) calls `markFigureChanged`; drawings cached for an older
// revision are then rebuilt. Records stay exactly as documented: the number
// lives beside them.
const revisions = new WeakMap<object, number>();

export function markFigureChanged(record: object): void {
  revisions.set(record, (revisions.get(record) ?? 0) + 1);
}

export function figureRevision(record: object): number {
  return revisions.get(record) ?? 0;
}

// A pen or highlighter stroke whose button is still held. Its outline trails
// the pointer a little (the generator smooths towards each new point), so that
// a new point moves only the tail; once released the stroke is outlined as
// complete and ends exactly at its last point. Any other stroke (loaded,
// pasted, taken back by an undo) counts as finished.
const beingDrawn = new WeakSet<object>();

export function markStrokeStarted(record: object): void {
  beingDrawn.add(record);
}

// The finished outline differs from the last drawn one: a new revision.
export function markStrokeFinished(record: object): void {
  if (beingDrawn.delete(record)) {
    markFigureChanged(record);
  }
}

export function isStrokeBeingDrawn(record: object): boolean {
  return beingDrawn.has(record);
}
