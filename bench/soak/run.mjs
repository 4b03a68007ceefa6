#!/usr/bin/env node
// Memory over a long drawing session: the program draws short strokes for a
// set time, with an undo and a redo now and then and the desk cleared
// (Ctrl+L) every so many strokes, on Xvfb + openbox (no compositor unless
// asked). Prints the PSS and USS of the program's process tree once a
// minute, then clears the desk a last time, waits for it to go quiet and
// prints the end figure beside the one after the first clear. Asserts
// nothing. Uses bench/latency's probe for the input.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { FIRST_MESSAGE_ENV, firstPageMessage } from '../lib/first_message.mjs';
import {
  allPids,
  censusLine,
  cpuOver,
  largeMappings,
  largeMappingsLine,
  largestProcessMaps,
  mapsLine,
  readProc,
  statOf,
  treeMemoryMiB,
  treeTicks,
  TICKS_PER_SECOND,
  webProcessCensus,
} from '../lib/process_tree.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const USAGE = `usage: node bench/soak/run.mjs [VELLUMIO_BINARY] [options]
  VELLUMIO_BINARY   default build-e2e/src/vellumio
  --mode hour       60 minutes at one stroke a second
  --mode fast       15 minutes at four strokes a second
                    (the two soaks the goal names; options after it win)
  --minutes M       how long to draw (default 4)
  --clear-every N   strokes between two Ctrl+L (default 150)
  --per-second R    strokes a second (default 4)
  --compositor CMD  start this compositor (xcompmgr, picom); default none
  --env KEY=VAL     extra environment for the program (repeatable)
  --census          each minute, also the census of the web process (its
                    memory by kind, the script heap after its last
                    collection) and its anonymous mappings of 4 MiB and
                    more (private / size, MiB)
  --log FILE        write the program's standard error (and its web
                    process's) to FILE
  --collect         at the end, make the engine collect its garbage and print
                    what stays (an e2e build: it uses the control channel)`;

const opts = { minutes: 4, clearEvery: 150, rate: 4, compositor: null, env: {}, collect: false, census: false, log: null };
const rest = [];
for (let i = 2; i < process.argv.length; i++) {
  const a = process.argv[i];
  const value = () => process.argv[++i] ?? (console.error(`${a} needs a value`), process.exit(2));
  if (a === '--mode') {
    const mode = { hour: { minutes: 60, rate: 1 }, fast: { minutes: 15, rate: 4 } }[value()];
    if (!mode) {
      console.error(`--mode: hour or fast\n${USAGE}`);
      process.exit(2);
    }
    Object.assign(opts, mode);
  } else if (a === '--minutes') opts.minutes = Number(value());
  else if (a === '--clear-every') opts.clearEvery = Math.max(1, Number.parseInt(value(), 10));
  else if (a === '--per-second') opts.rate = Math.max(0.1, Number(value()));
  else if (a === '--compositor') opts.compositor = value();
  else if (a === '--collect') opts.collect = true;
  else if (a === '--census') opts.census = true;
  else if (a === '--log') opts.log = value();
  else if (a === '--env') {
    const pair = value();
    opts.env[pair.slice(0, pair.indexOf('='))] = pair.slice(pair.indexOf('=') + 1);
  } else if (a === '-h' || a === '--help') {
    console.log(USAGE);
    process.exit(0);
  } else if (a.startsWith('--')) {
    console.error(`unknown option ${a}\n${USAGE}`);
    process.exit(2);
  } else rest.push(a);
}
const BINARY = path.resolve(rest[0] ?? path.join(ROOT, 'build-e2e/src/vellumio'));
const PROBE = path.join(path.dirname(BINARY), '../bench/vellumio_bench_latency_probe');
for (const file of [BINARY, PROBE]) {
  if (!fs.existsSync(file)) {
    console.error(`no ${file}; build first`);
    process.exit(2);
  }
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
// Everything started here carries this tag and is killed by process id.
const TAG = `VELLUMIO_SOAK_RUN=${process.pid}`;
const started = [];
function start(argv, env, stdio = 'ignore') {
  const child = spawn(argv[0], argv.slice(1), { env: { ...env, VELLUMIO_SOAK_RUN: String(process.pid) }, stdio });
  started.push(child);
  return child;
}
function cleanUp() {
  const pids = allPids().filter((pid) => (readProc(pid, 'environ') ?? '').split('\0').includes(TAG));
  for (const pid of pids) {
    try {
      process.kill(pid, 'SIGKILL');
    } catch {}
  }
}
process.on('exit', cleanUp);
for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => process.exit(130));

function firstLine(stream) {
  return new Promise((resolve, reject) => {
    let text = '';
    stream.on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) resolve(text.slice(0, text.indexOf('\n')).trim());
    });
    stream.on('end', () => reject(new Error('ended before a line')));
  });
}

async function probe(env, command, args = {}) {
  const argv = [PROBE, command, ...Object.entries(args).flatMap(([k, v]) => [`--${k}`, String(v)])];
  const child = start(argv, env, ['ignore', 'pipe', 'ignore']);
  let out = '';
  child.stdout.on('data', (c) => (out += c));
  await new Promise((resolve) => child.on('exit', resolve));
  return out;
}

const base = { PATH: '/usr/local/bin:/usr/bin:/bin', LANG: 'C.UTF-8' };
const xvfb = start(['Xvfb', '-displayfd', '3', '-screen', '0', '1920x1080x24', '-nolisten', 'tcp'], base, [
  'ignore',
  'ignore',
  'ignore',
  'pipe',
]);
const display = { ...base, DISPLAY: `:${await firstLine(xvfb.stdio[3])}` };
start(['openbox'], display);
if (opts.compositor) start([opts.compositor], display);
await sleep(1000);

const home = fs.mkdtempSync(path.join(os.tmpdir(), 'vellumio-soak-'));
process.on('exit', () => fs.rmSync(home, { recursive: true, force: true }));
const env = { ...display, HOME: home };
for (const [key, dir] of [['XDG_CONFIG_HOME', 'config'], ['XDG_CACHE_HOME', 'cache'], ['XDG_DATA_HOME', 'data'], ['XDG_RUNTIME_DIR', 'run']]) {
  env[key] = path.join(home, dir);
  fs.mkdirSync(env[key], { mode: 0o700 });
}
const bus = start(['dbus-daemon', '--session', '--nofork', '--print-address=1'], env, ['ignore', 'pipe', 'ignore']);
env.DBUS_SESSION_BUS_ADDRESS = await firstLine(bus.stdout);
if (opts.collect) env.VELLUMIO_E2E_SOCKET = path.join(home, 'control.sock');
// The start line waits for the page's first message to the program (its web
// process is up and has loaded the page), then for quiet: at a fixed 3 s a
// loaded machine showed the UI process alone.
// With --census the script engine logs its collections (JSC_logGC, read by
// the web process from the environment it inherits): the script heap's size
// after the last one and how many ran, eden (new objects only) and full.
const gcLog = { eden: 0, full: 0, heapKiB: null };
const traceEnv = { ...FIRST_MESSAGE_ENV, ...(opts.census ? { JSC_logGC: '1' } : {}) };
const program = start([BINARY], { ...env, ...traceEnv, ...opts.env }, ['ignore', 'ignore', 'pipe']);
let stderrTail = '';
program.stderr.on('data', (chunk) => {
  const text = stderrTail + chunk;
  const lines = text.split('\n');
  stderrTail = lines.pop();
  for (const l of lines) {
    if (/START M \d+kb => EdenCollection/.test(l)) gcLog.eden += 1;
    else if (/START M \d+kb => FullCollection/.test(l)) gcLog.full += 1;
    const after = /=> (\d+)kb, p=/.exec(l);
    if (after) gcLog.heapKiB = Number(after[1]);
  }
});
const pageUp = await firstPageMessage(program.stderr).then(
  () => true,
  () => false,
);
if (opts.log) program.stderr.pipe(fs.createWriteStream(opts.log));
else program.stderr.resume();
if (!pageUp) console.log('no first page message within 60 s; the start line is taken anyway');

// One request on the e2e control channel: evaluates `js` in the overlay page.
function evalInPage(js) {
  return new Promise((resolve, reject) => {
    const socket = net.createConnection(env.VELLUMIO_E2E_SOCKET);
    let text = '';
    socket.on('data', (chunk) => {
      text += chunk;
      if (!text.includes('\n')) return;
      socket.end();
      const answer = JSON.parse(text.slice(0, text.indexOf('\n')));
      if (answer.ok) resolve(answer.value);
      else reject(new Error(answer.error));
    });
    socket.on('error', reject);
    socket.write(`${JSON.stringify({ op: 'eval', label: 'main', js })}\n`);
  });
}
// Short-lived objects by the million: the engine runs its collections, which
// it otherwise leaves until the script allocates again. It gives the
// churn's own memory back only some time later, and how soon varies, so
// the rounds are repeated and the lowest figure is the one that counts.
const CHURN =
  'let made = 0; for (let r = 0; r < 40; r++) { const a = []; for (let i = 0; i < 300000; i++) a.push({ i, s: "x" + i }); made += a.length; } return made';

const line = (label, m, more = '') =>
  console.log(`${label.padEnd(22)} PSS ${m.pss.toFixed(0).padStart(4)} MiB  USS ${m.uss.toFixed(0).padStart(4)} MiB  largest process PSS ${m.largest.toFixed(0).padStart(4)} MiB${more}`);
console.log(`program: ${BINARY}`);
console.log(`${opts.minutes} min of strokes at ${opts.rate}/s, Ctrl+L every ${opts.clearEvery}, undo + redo every 25, ${opts.compositor ?? 'no compositor'}`);
// Quiet: back near idle for a second (at most 60 s), then 2 s more. The first
// clear and the end are both measured so, since how much garbage is still
// waiting for a collection right after a burst of work varies a lot.
const quiet = async () => {
  for (let waited = 0; waited < 60000 && (await cpuOver(program.pid, 1000)) > 10; waited += 1000);
  await sleep(2000);
};
await quiet();
const atStart = treeMemoryMiB(program.pid);
line('start', atStart);
// Prints the largest process's private memory by kind and answers it.
const census = () => {
  const heap = gcLog.heapKiB === null ? '' : `; script heap ${(gcLog.heapKiB / 1024).toFixed(0)} MiB after ${gcLog.eden} eden and ${gcLog.full} full collections`;
  console.log(`${''.padEnd(23)}${censusLine(webProcessCensus(program.pid))}${heap}`);
};
const maps = () => {
  const now = largestProcessMaps(program.pid);
  console.log(`${''.padEnd(23)}${mapsLine(now)}`);
  census();
  return now;
};
maps();

const clear = () => probe(display, 'keys', { keys: 'Control_L+l' });
let strokes = 0;
let firstClear = null;
let firstClearMaps = null;
let minute = 1;
const t0 = Date.now();
// The tree's CPU over each minute, in % of one core.
const lastTicks = { ticks: treeTicks(program.pid), at: t0 };
const end = t0 + opts.minutes * 60000;
// Batches of 25 strokes, paced to the rate; each batch ends with an undo and
// a redo, and a clear when the count passes a multiple of --clear-every.
while (Date.now() < end) {
  const batch = 25;
  const gap = Math.max(4, 1000 / opts.rate - 12);
  await probe(display, 'strokes', { count: batch, 'event-ms': 3, 'gap-ms': gap.toFixed(0) });
  await probe(display, 'keys', { keys: 'Control_L+z' });
  await probe(display, 'keys', { keys: 'Control_L+Shift_L+z' });
  const before = Math.floor(strokes / opts.clearEvery);
  strokes += batch;
  if (Math.floor(strokes / opts.clearEvery) > before) {
    await clear();
    if (firstClear === null) {
      await quiet();
      firstClear = treeMemoryMiB(program.pid);
      line(`first clear (${strokes})`, firstClear);
      firstClearMaps = maps();
    }
  }
  if (Date.now() - t0 >= minute * 60000) {
    const ticks = treeTicks(program.pid);
    const cpu = ((ticks - lastTicks.ticks) / TICKS_PER_SECOND / ((Date.now() - lastTicks.at) / 1000)) * 100;
    Object.assign(lastTicks, { ticks, at: Date.now() });
    line(`minute ${minute} (${strokes})`, treeMemoryMiB(program.pid), `  CPU ${cpu.toFixed(0)} %`);
    if (opts.census) {
      census();
      console.log(`${''.padEnd(23)}${largeMappingsLine(largeMappings(program.pid))}`);
    }
    minute += 1;
  }
  if (!statOf(program.pid)) {
    console.log('the program exited');
    process.exit(1);
  }
}
await clear();
await quiet();
const last = treeMemoryMiB(program.pid);
line(`end, cleared (${strokes})`, last);
const lastMaps = maps();
if (firstClear) {
  // The web process's anonymous memory is the figure to read: file-backed
  // pages count as private (USS) once no other process maps them, so both
  // PSS and USS move when other WebKit programs on the machine start or end.
  const anon = firstClearMaps && lastMaps ? `, web process anonymous ${(lastMaps.anon / firstClearMaps.anon).toFixed(2)}` : '';
  console.log(`end / first clear: PSS ${(last.pss / firstClear.pss).toFixed(2)}, USS ${(last.uss / firstClear.uss).toFixed(2)}${anon}; growth ${((last.pss - firstClear.pss) / opts.minutes).toFixed(1)} MiB/min`);
}
if (opts.collect && !fs.existsSync(env.VELLUMIO_E2E_SOCKET)) {
  console.log('--collect: no control channel; it needs an e2e build (cmake --preset e2e)');
} else if (opts.collect) {
  let lowest = null;
  for (let round = 1; round <= 4; round++) {
    await evalInPage(CHURN);
    await quiet();
    const now = treeMemoryMiB(program.pid);
    line(`collections, round ${round}`, now);
    if (lowest === null || now.uss < lowest.uss) lowest = now;
  }
  maps();
  console.log(`lowest after collections / start: PSS ${(lowest.pss / atStart.pss).toFixed(2)}, USS ${(lowest.uss / atStart.uss).toFixed(2)}`);
}
process.exit(0);
