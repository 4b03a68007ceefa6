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
