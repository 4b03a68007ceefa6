// What a web process sends its UI process per update on WebKit's software
// path (no compositor): each update's pixels go over in a shared-memory
// bitmap of their own, made for that update (memfd_create, then ftruncate to
// its size, then mapped on both sides), sized by the bounds of everything the
// page changed since the last one. Traced with strace on the web process's
// threads, memfd_create and ftruncate only: the size of each new shared
// buffer is exact, and nothing is sampled. The trace slows the web process,
// so updates are counted in a run of their own, never beside a CPU figure.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The shared buffers made by the traced process while `during()` runs:
// { count, bytes, sizes } (bytes in all; sizes in the order made), or
// { error } when strace could not attach.
export async function sharedMemoryUpdates(pid, during, { env = process.env } = {}) {
  const file = path.join(os.tmpdir(), `vellumio-shm-${process.pid}-${pid}-${Date.now()}.trace`);
  const strace = spawn('strace', ['-f', '-qq', '-e', 'trace=memfd_create,ftruncate', '-e', 'signal=none', '-o', file, '-p', String(pid)], {
    env,
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  let err = '';
  strace.stderr.on('data', (chunk) => (err += chunk));
  const exited = new Promise((resolve) => strace.on('exit', resolve));
  strace.on('error', (error) => (err += error.message));
  // Attached once it has written its output file (it opens it first) and a
  // moment has passed for every thread to be seized.
  for (let waited = 0; waited < 3000 && !fs.existsSync(file) && strace.exitCode === null; waited += 50) await sleep(50);
  await sleep(300);
  if (strace.exitCode !== null) return { error: `strace: ${err.trim() || `exited ${strace.exitCode}`}` };
  try {
    await during();
  } finally {
    strace.kill('SIGINT');
    await exited;
  }
  const text = fs.existsSync(file) ? fs.readFileSync(file, 'utf8') : '';
  fs.rmSync(file, { force: true });
  return parse(text);
}

// strace -f -o lines: "<pid> memfd_create(...) = <fd>" and
// "<pid> ftruncate(<fd>, <size>) = 0", either maybe split into
// "<unfinished ...>" and "<... resumed>" halves by another thread's call.
export function parse(text) {
  const memfds = new Set();
  const sizes = [];
  for (const line of text.split('\n')) {
    let m = /memfd_create\(.*\)\s+=\s+(\d+)/.exec(line) ?? /<\.\.\. memfd_create resumed>.*=\s+(\d+)/.exec(line);
    if (m) {
      memfds.add(Number(m[1]));
      continue;
    }
    m = /ftruncate\((\d+), (\d+)/.exec(line);
    if (m && memfds.has(Number(m[1]))) {
      sizes.push(Number(m[2]));
      // The descriptor is closed once the buffer is sent; its number comes back.
      memfds.delete(Number(m[1]));
    }
  }
  return { count: sizes.length, bytes: sizes.reduce((a, b) => a + b, 0), sizes };
}
