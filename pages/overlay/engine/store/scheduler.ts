// When frames are drawn: one callback per animation frame in the page, a
// hand-driven clock in tests and benchmarks.
export type FrameCallback = (now: number) => void;

export interface FrameScheduler {
  // Runs the callback once at the next frame; the result cancels it.
  request(callback: FrameCallback): () => void;
}

export function animationFrameScheduler(): FrameScheduler {
  return {
    request(callback) {
      const handle = requestAnimationFrame(callback);
      return () => cancelAnimationFrame(handle);
    },
  };
}

export interface ManualScheduler extends FrameScheduler {
  // Callbacks waiting for the next frame.
  readonly pending: number;
  // Runs the callbacks requested before this call; returns how many ran.
  flush(now?: number): number;
}

export function createManualScheduler(): ManualScheduler {
  let queue: FrameCallback[] = [];
  let clock = 0;
  return {
    get pending() {
      return queue.length;
    },
    request(callback) {
      queue.push(callback);
      return () => {
        queue = queue.filter((queued) => queued !== callback);
      };
    },
    flush(now) {
      clock = now ?? clock + 16;
      const due = queue;
      queue = [];
      due.forEach((callback) => callback(clock));
      return due.length;
    },
  };
}
