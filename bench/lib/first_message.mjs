// Waiting for a program's first page message: the moment its web process is
// up and its page's script has run. A figure taken before it (memory at
// start above all) is the UI process's alone, however long the fixed wait
// before it was on an idle machine.
//
// The program (and the benchmarks' reference shell) prints one stderr line,
// "first page message at <ns>", when FIRST_MESSAGE_ENV is in its environment
// (the start-up benchmark reads the same line).

export const FIRST_MESSAGE_ENV = { VELLUMIO_TRACE_FIRST_MESSAGE: '1' };

// Resolves with the ms from the call to the line on `stream` (the process's
// stderr, piped), or rejects after `timeoutMs` or when the stream ends first.
// Reads the stream through its own listener: other readers keep theirs.
export function firstPageMessage(stream, timeoutMs = 60000) {
  const from = performance.now();
  return new Promise((resolve, reject) => {
    let text = '';
    const done = (settle) => {
      clearTimeout(timer);
      stream.off('data', onData);
      stream.off('end', onEnd);
      settle();
    };
    const onData = (chunk) => {
      text += chunk;
      if (text.includes('first page message at ')) done(() => resolve(performance.now() - from));
      else text = text.slice(-64);
    };
    const onEnd = () => done(() => reject(new Error('the program ended before its first page message')));
    const timer = setTimeout(
      () => done(() => reject(new Error(`no first page message after ${(timeoutMs / 1000).toFixed(0)} s`))),
      timeoutMs,
    );
    stream.on('data', onData);
    stream.on('end', onEnd);
  });
}
