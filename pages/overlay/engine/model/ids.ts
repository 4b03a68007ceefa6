// Record ids: the clock's milliseconds, but never repeated and never going
// back, so two records made within one millisecond (or after the clock was
// set back) still get different ids and every lookup by id finds one record.
export interface IdAllocator {
  next(): number;
}

export function createIdAllocator(now: () => number = Date.now): IdAllocator {
  let last = -Infinity;
  return {
    next() {
      const time = Math.floor(now());
      last = Number.isFinite(time) && time > last ? time : last + 1;
      if (!Number.isFinite(last)) {
        last = 0;
      }
      return last;
    },
  };
}

const pageIds = createIdAllocator();

// The page's one allocator for figures, trails and ripples.
export function nextRecordId(): number {
  return pageIds.next();
}
