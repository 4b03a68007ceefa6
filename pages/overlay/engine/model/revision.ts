// Figures are changed in place, so the renderer cannot see a change by
// identity. Every handler that changes a figure (points, colour, width, text,
// scale, settings) calls `markFigureChanged`; drawings cached for an older
// revision are then rebuilt. Records stay exactly as documented: the number
// lives beside them.
const revisions = new WeakMap<object, number>();
// An options edit replaces a figure by a copy that shares its points with the
// version the undo records keep, so moving the copy moves that version too.
// Every record of such a family names its first one, whose revision then
// stands for the shared points: a change to any of them is a change to all,
// and a version brought back by a redo is drawn where its points now are.
const sharesPointsWith = new WeakMap<object, object>();
// Revisions come from one counter, so a record's newer revision always
// differs from the one its drawing was cached for.
let lastRevision = 0;

const firstOf = (record: object): object => sharesPointsWith.get(record) ?? record;

export function markFigureChanged(record: object): void {
  lastRevision += 1;
  revisions.set(record, lastRevision);
  revisions.set(firstOf(record), lastRevision);
}

export function figureRevision(record: object): number {
  return Math.max(revisions.get(record) ?? 0, revisions.get(firstOf(record)) ?? 0);
}

// `copy` holds `record`'s very points.
export function markPointsShared(record: object, copy: object): void {
  sharesPointsWith.set(copy, firstOf(record));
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
