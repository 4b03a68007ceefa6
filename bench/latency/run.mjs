#!/usr/bin/env node
// Pointer-to-screen latency, CPU while drawing, memory and show/hide time of
// the program beside gromit-mpx and the start-up benchmark's reference page,
// on Xvfb with xcompmgr and without a compositor, in alternating rounds.
// Prints medians, p95 and ratios; asserts nothing. See README.md here.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { FIRST_MESSAGE_ENV, firstPageMessage } from '../lib/first_message.mjs';
import { TICKS_PER_SECOND, allPids, cpuOver, pageFaults, readProc, statOf, tree, treeMemoryMiB, treeTicks, unreadableMemoryReadings, webProcess } from '../lib/process_tree.mjs';
import { sharedMemoryUpdates } from '../lib/shm_updates.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

const USAGE = `usage: node bench/latency/run.mjs [VELLUMIO_BINARY] [options]
  VELLUMIO_BINARY     default build/src/vellumio (an e2e build works too)
  --rounds N          rounds, each running every configuration and process (default 3)
  --quick             one round, fewer moves, toggles and strokes, 3 s of drawing
  --env KEY=VAL       extra environment for the program (repeatable)
  --env-b KEY=VAL     run the program a second time per round, as "B", with
                      these variables instead of the --env ones (repeatable)
  --ab                run B even with no --env-b (B then gets no extra variables)
  --binary-b PATH     B runs this binary (implies --ab)
  --build DIR         where the probe and the reference are (default: the
                      binary's build folder if it has them, else build/)
  --only NAME         one configuration: xcompmgr or none
  --show-only         only the hide/show figures (and the program's own show steps)
  --strokes-only      only the memory after the strokes, taken in every round
                      (one reading swings by tens of MiB with the engine's
                      collections: compare medians of several rounds)
  --json FILE         also write every sample to FILE
  --shots DIR         save a screenshot of each session's screen before it ends`;

function parseArgs(argv) {
  const o = { rounds: 3, quick: false, showOnly: false, strokesOnly: false, env: [], envB: [], ab: false, binaryB: null, build: null, only: null, json: null, shots: null };
  const rest = [];
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    const value = () => {
      if (i + 1 >= argv.length) throw new Error(`${a} needs a value`);
      return argv[++i];
    };
    const pair = (text) => {
      const at = text.indexOf('=');
      if (at <= 0) throw new Error(`${a} wants KEY=VAL, not ${text}`);
      return [text.slice(0, at), text.slice(at + 1)];
    };
    if (a === '--rounds') o.rounds = Math.max(1, Number.parseInt(value(), 10) || 1);
    else if (a === '--quick') o.quick = true;
    else if (a === '--env') o.env.push(pair(value()));
    else if (a === '--env-b') { o.envB.push(pair(value())); o.ab = true; }
    else if (a === '--ab') o.ab = true;
    else if (a === '--binary-b') { o.binaryB = path.resolve(value()); o.ab = true; }
    else if (a === '--build') o.build = path.resolve(value());
    else if (a === '--only') o.only = value();
    else if (a === '--show-only') o.showOnly = true;
    else if (a === '--strokes-only') o.strokesOnly = true;
    else if (a === '--json') o.json = path.resolve(value());
    else if (a === '--shots') o.shots = path.resolve(value());
    else if (a === '-h' || a === '--help') { console.log(USAGE); process.exit(0); }
    else if (a.startsWith('--')) throw new Error(`unknown option ${a}\n${USAGE}`);
    else rest.push(a);
  }
  o.binary = path.resolve(rest[0] ?? path.join(ROOT, 'build/src/vellumio'));
  if (o.quick) o.rounds = 1;
  if (!o.build) {
    const beside = path.resolve(path.dirname(o.binary), '..');
    o.build = fs.existsSync(path.join(beside, 'bench/vellumio_bench_latency_probe')) ? beside : path.join(ROOT, 'build');
  }
  return o;
}

const opts = parseArgs(process.argv.slice(2));
const PROBE = path.join(opts.build, 'bench/vellumio_bench_latency_probe');
const REFERENCE = path.join(opts.build, 'bench/vellumio_bench_startup_reference');
for (const [what, file] of [['program', opts.binary], ['probe', PROBE], ['reference', REFERENCE], ['program B', opts.binaryB]]) {
  if (file && !fs.existsSync(file)) {
    console.error(`no ${what} at ${file}; build first (cmake --preset default && cmake --build build)`);
    process.exit(2);
  }
}

// Per round, how much of each figure; a full run of 3 rounds pools at least
// 60 moves and 15 toggles each way.
const LOAD = opts.quick
  ? { moves: 12, discard: 3, toggles: 3, drawSeconds: 3, strokes: 300 }
  : { moves: Math.max(25, Math.ceil(60 / opts.rounds)), discard: 5, toggles: Math.max(5, Math.ceil(15 / opts.rounds)), drawSeconds: 10, strokes: 2000 };
const RATE = 125;
const SCREEN = { width: 1920, height: 1080 };

function hasCommand(name) {
  return (process.env.PATH ?? '/usr/bin:/bin').split(':').some((dir) => fs.existsSync(path.join(dir, name)));
}
const SETTLE_MS = 3000;

// ---------------------------------------------------------------- processes

// Every process this run starts carries this variable, so the clean-up finds
// them all, WebKit's helpers and anything orphaned included, and nothing else.
const RUN_TAG = `VELLUMIO_BENCH_RUN`;
const RUN_ID = `${process.pid}-${Date.now()}`;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function tagged(match) {
  return allPids().filter((pid) => pid !== process.pid && (readProc(pid, 'environ') ?? '').split('\0').some(match));
}

// Kills by process id the tree under `root` and everything started with
// `tag` (every process of this run when `tag` is null).
function killTagged(tag, root) {
  const match = tag === null ? (e) => e.startsWith(`${RUN_TAG}=${RUN_ID}/`) : (e) => e === `${RUN_TAG}=${RUN_ID}/${tag}`;
  const pids = new Set([...(root ? tree(root) : []), ...tagged(match)]);
  for (const pid of pids) {
    try {
      process.kill(pid, 'SIGKILL');
    } catch {}
  }
}

const children = new Set();
function start(argv, env, { tag, stdio = 'ignore' } = {}) {
  const child = spawn(argv[0], argv.slice(1), {
    env: { ...env, [RUN_TAG]: `${RUN_ID}/${tag}` },
    stdio,
  });
  children.add(child);
  child.on('exit', () => children.delete(child));
  child.on('error', (error) => console.error(`${argv[0]}: ${error.message}`));
  return child;
}

function cleanUpAll() {
  for (const child of children) {
    try {
      child.kill('SIGKILL');
    } catch {}
  }
  killTagged(null);
}
process.on('exit', cleanUpAll);
for (const signal of ['SIGINT', 'SIGTERM', 'SIGHUP']) {
  process.on(signal, () => {
    console.error(`\n${signal}: stopping`);
    process.exit(130);
  });
}

function firstLine(stream, what, timeoutMs = 10000) {
  return new Promise((resolve, reject) => {
    let text = '';
    const timer = setTimeout(() => reject(new Error(`${what}: nothing after ${timeoutMs} ms`)), timeoutMs);
    stream.on('data', (chunk) => {
      text += chunk;
      const end = text.indexOf('\n');
      if (end >= 0) {
        clearTimeout(timer);
        resolve(text.slice(0, end).trim());
      }
    });
    stream.on('end', () => reject(new Error(`${what}: ended before a line`)));
  });
}

const BASE_ENV = { PATH: '/usr/local/bin:/usr/bin:/bin', LANG: 'C.UTF-8' };

// One Xvfb with openbox, and xcompmgr when asked.
async function startDisplay(config) {
  const xvfb = start(['Xvfb', '-displayfd', '3', '-screen', '0', '1920x1080x24', '-nolisten', 'tcp'], BASE_ENV, {
    tag: `display-${config.name}`,
    stdio: ['ignore', 'ignore', 'ignore', 'pipe'],
  });
  const number = await firstLine(xvfb.stdio[3], 'Xvfb');
  const env = { ...BASE_ENV, DISPLAY: `:${number}` };
  start(['openbox'], env, { tag: `display-${config.name}` });
  if (config.compositor) start(config.compositor, env, { tag: `display-${config.name}` });
  else await paintDesktop(env);
  await sleep(1000);
  return env;
}

// Without a compositor each show sends a picture of the screen to the page,
// and what the screen shows decides its size: a desktop-like picture
// (gradient, a photo-like window, text, a light window) on the root, as
// bench/screenshot paints it, instead of a black root.
async function paintDesktop(env) {
  const file = path.join(os.tmpdir(), `vellumio-latency-desk-${process.pid}.png`);
  const [w, h] = [1920, 1080];
  const steps = [
    ['convert', '-size', `${w}x${h}`, 'gradient:#1d3557-#a8dadc', '(', '-size', `${w / 3}x${h / 3}`, 'plasma:fractal', '-seed', '7', ')',
      '-geometry', `+${w / 10}+${h / 8}`, '-composite', '-fill', 'white', '-pointsize', `${h / 40}`,
      '-annotate', `+${w / 2}+${h / 4}`, 'Quarterly figures, draft 3', '-annotate', `+${w / 2}+${h / 3}`, 'Revenue 12.4 Mio  Costs 9.1 Mio  Margin 26 %',
      '-fill', '#f1faee', '-draw', `rectangle ${w / 2},${h / 2} ${(w * 9) / 10},${(h * 8) / 10}`, file],
    ['display', '-window', 'root', file],
  ];
  for (const argv of steps) {
    const child = start(argv, env, { tag: 'desktop' });
    await new Promise((resolve) => child.on('exit', resolve));
  }
  fs.rmSync(file, { force: true });
}

// The process measured, with a fresh home, configuration, cache and runtime
// folder and its own session bus, which is not counted in its tree.
async function startSubject(subject, displayEnv, tag) {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), 'vellumio-latency-'));
  for (const dir of ['config', 'cache', 'data', 'run']) fs.mkdirSync(path.join(home, dir), { mode: 0o700 });
  const env = {
    ...displayEnv,
    HOME: home,
    XDG_CONFIG_HOME: path.join(home, 'config'),
    XDG_CACHE_HOME: path.join(home, 'cache'),
    XDG_DATA_HOME: path.join(home, 'data'),
    XDG_RUNTIME_DIR: path.join(home, 'run'),
  };
  subject.prepare?.(env);
  const bus = start(['dbus-daemon', '--session', '--nofork', '--print-address=1'], env, { tag, stdio: ['ignore', 'pipe', 'ignore'] });
  env.DBUS_SESSION_BUS_ADDRESS = await firstLine(bus.stdout, 'dbus-daemon');
  // The program traces each step of a show without a compositor (e2e and
  // debug builds; release builds read no such switch and print nothing).
  // Web pages (the program, the floor, the reference) tell their first page
  // message.
  const trace = { ...(subject.program ? { VELLUMIO_TRACE_BACKDROP: '1' } : {}), ...(subject.page ? FIRST_MESSAGE_ENV : {}) };
  const child = start(subject.argv, { ...env, ...trace, ...subject.env }, { tag, stdio: ['ignore', 'ignore', subject.page ? 'pipe' : 'ignore'] });
  const session = { pid: child.pid, home, stderr: '', firstMessage: subject.page ? firstPageMessage(child.stderr, START_CAP_MS * 3) : null };
  session.firstMessage?.catch(() => {});
  child.stderr?.on('data', (chunk) => (session.stderr += chunk));
  return session;
}

function stopSubject(session, tag) {
  killTagged(tag, session.pid);
  fs.rmSync(session.home, { recursive: true, force: true });
}

async function probe(displayEnv, command, args = {}) {
  const argv = [PROBE, command, ...Object.entries(args).flatMap(([k, v]) => [`--${k}`, String(v)])];
  const child = start(argv, displayEnv, { tag: 'probe', stdio: ['ignore', 'pipe', 'pipe'] });
  let out = '';
  let err = '';
  child.stdout.on('data', (c) => (out += c));
  child.stderr.on('data', (c) => (err += c));
  const timer = setTimeout(() => child.kill('SIGKILL'), 120000);
  const code = await new Promise((resolve) => child.on('exit', (c) => resolve(c)));
  clearTimeout(timer);
  const line = out.trim().split('\n').pop();
  try {
    return { ...JSON.parse(line), exitCode: code };
  } catch {
    return { error: `probe ${command} exited ${code}: ${err.trim() || out.trim()}` };
  }
}

async function screenshot(displayEnv, name) {
  fs.mkdirSync(opts.shots, { recursive: true });
  const child = start(['import', '-window', 'root', path.join(opts.shots, name)], displayEnv, { tag: 'shot' });
  await new Promise((resolve) => child.on('exit', resolve));
}

// Waits for the tree to go back to about its idle use (within 10 % of a
// core over half a second), at most SETTLE_CAP_MS.
const SETTLE_CAP_MS = 40000;
const START_CAP_MS = 20000;
async function settle(pid, idle, cap = SETTLE_CAP_MS) {
  const from = Date.now();
  while (Date.now() - from < cap && (await cpuOver(pid, 500)) > idle + 10);
  return Date.now() - from;
}

// ------------------------------------------------------------------ subjects

const programEnv = (pairs) => Object.fromEntries(pairs);

// The steps of each show the program traced ("backdrop: capture 12.3 ms,
// encode 4.5 ms, picture 700 KB, ..."), as { step: [values] }.
function showSteps(stderr) {
  const steps = {};
  for (const line of stderr.split('\n')) {
    const at = line.indexOf('backdrop: ');
    if (at < 0) continue;
    for (const part of line.slice(at + 10).split(', ')) {
      const m = /^(.*?) (-?[\d.]+) (ms|KB)$/.exec(part.trim());
      if (m && Number(m[2]) >= 0) (steps[`${m[1]}, ${m[3]}`] ??= []).push(Number(m[2]));
    }
  }
  return steps;
}
const subjects = [
  { name: opts.ab ? 'vellumio A' : 'vellumio', argv: [opts.binary], env: programEnv(opts.env), draws: true, keys: 'Control_L+Shift_L+d', program: true, page: true },
  ...(opts.ab
    ? [{ name: 'vellumio B', argv: [opts.binaryB ?? opts.binary], env: programEnv(opts.envB), draws: true, keys: 'Control_L+Shift_L+d', program: true, page: true }]
    : []),
  // gromit-mpx: -a starts it painting; Ctrl+F9 is its show/hide key. Its
  // first-start introduction window would sit over the drawing area.
  {
    name: 'gromit-mpx',
    argv: ['gromit-mpx', '-a'],
    env: {},
    draws: true,
    keys: 'Control_L+F9',
    prepare: (env) => fs.writeFileSync(path.join(env.XDG_CONFIG_HOME, 'gromit-mpx.ini'), '[General]\nShowIntroOnStartup=false\n'),
  },
  // The floor: the reference shell's transparent full-screen window whose
  // page strokes each pointer move straight onto one canvas, with the
  // program's environment. What any WebKitGTK overlay pays on this machine.
  { name: 'floor', argv: [REFERENCE, '--floor', `${SCREEN.width}x${SCREEN.height}`], env: programEnv(opts.env), draws: true, keys: null, page: true },
  { name: 'reference', argv: [REFERENCE], env: {}, draws: false, page: true },
];
const PICOM = hasCommand('picom');
const configs = [
  { name: 'xcompmgr', compositor: ['xcompmgr'] },
  // picom's own defaults (xrender back end, no shadows or fading).
  ...(PICOM ? [{ name: 'picom', compositor: ['picom', '--config', '/dev/null'] }] : []),
  { name: 'none', compositor: null },
].filter((c) => !opts.only || c.name === opts.only);
if (!PICOM && (!opts.only || opts.only === 'picom')) console.log('picom is not installed: its configuration is left out');

// results[config][subject] = { latency: [], misses, cpu: [], pssStart: [], pssAfter: [], ussStart: [], ussAfter: [], hide: [], show: [], notes: [] }
const results = {};

async function measure(config, displayEnv, subject, round) {
  const tag = `s-${config.name}-${subject.name}-${round}`.replace(/ /g, '_');
  const r = (results[config.name][subject.name] ??= { latency: [], misses: 0, idle: [], cpu: [], frames: [], cpuFrame: [], faults: [], updates: [], kibUpdate: [], pssStart: [], pssAfter: [], ussStart: [], ussAfter: [], hide: [], show: [], toggleMisses: 0, steps: {}, notes: [] });
  const session = await startSubject(subject, displayEnv, tag);
  const line = [`round ${round + 1} ${config.name.padEnd(8)} ${subject.name.padEnd(11)}`];
  try {
    // Nothing is measured before the web process is up and the page's
    // script has run (on a busy machine that can take longer than any
    // fixed wait); then the fixed wait and quiet, as before.
    if (session.firstMessage) {
      const ms = await session.firstMessage;
      if (ms > SETTLE_MS) line.push(`first page message after ${(ms / 1000).toFixed(1)} s`);
    }
    await sleep(SETTLE_MS);
    // On a busy machine start-up can outlast the fixed wait: measuring a
    // program that has not shown its window yet misses every move.
    const startMs = SETTLE_MS + (await settle(session.pid, 0, START_CAP_MS));
    if (!statOf(session.pid)) throw new Error('exited during start-up');
    if (startMs > SETTLE_MS + 500) line.push(`quiet ${(startMs / 1000).toFixed(1)} s after start`);
    const mem = treeMemoryMiB(session.pid);
    r.pssStart.push(mem.pss);
    r.ussStart.push(mem.uss);
    line.push(`PSS ${mem.pss.toFixed(0)} MiB (USS ${mem.uss.toFixed(0)})`);
    const idle = await cpuOver(session.pid, 500);
    r.idle.push(idle);
    line.push(`idle CPU ${idle.toFixed(1)} %`);
    if (!subject.draws) return;

    if (opts.showOnly) {
      if (subject.keys) await toggles(r, displayEnv, subject, session, round, line);
      return;
    }
    if (opts.strokesOnly) {
      await strokes(r, displayEnv, session, idle, line);
      return;
    }
    const lat = await probe(displayEnv, 'latency', { y: 600 + round * 17, moves: LOAD.moves, discard: LOAD.discard });
    if (lat.error || !lat.ready) throw new Error(lat.error ?? 'nothing drawn within 20 s of pressing');
    r.latency.push(...lat.samples);
    r.misses += lat.misses;
    line.push(`move→pixel ${quantile(lat.samples, 0.5).toFixed(1)} ms (${lat.misses} missed)`);

    // The floor has no show/hide shortcut: nothing to toggle.
    if (subject.keys) await toggles(r, displayEnv, subject, session, round, line);

    const web = webProcess(session.pid);
    const faults0 = web === null ? null : pageFaults(web);
    const ticks0 = treeTicks(session.pid);
    const t0 = performance.now();
    const drawn = await probe(displayEnv, 'draw', { seconds: LOAD.drawSeconds, rate: RATE });
    const seconds = (performance.now() - t0) / 1000;
    const cpuTicks = treeTicks(session.pid) - ticks0;
    const cpu = (cpuTicks / TICKS_PER_SECOND / seconds) * 100;
    const faults1 = web === null ? null : pageFaults(web);
    if (drawn.error) throw new Error(drawn.error);
    r.cpu.push(cpu);
    line.push(`CPU ${cpu.toFixed(0)} %`);
    if (drawn.frames > 0) {
      r.frames.push(drawn.frames / seconds);
      r.cpuFrame.push(((cpuTicks / TICKS_PER_SECOND) * 1000) / drawn.frames);
      line.push(`${(drawn.frames / seconds).toFixed(0)} frames/s, ${(((cpuTicks / TICKS_PER_SECOND) * 1000) / drawn.frames).toFixed(1)} ms CPU/frame`);
    }
    if (faults0 !== null && faults1 !== null) {
      r.faults.push((faults1 - faults0) / seconds);
      line.push(`web process ${((faults1 - faults0) / seconds).toFixed(0)} faults/s`);
    }
    // Without a compositor: what each update sends, in a stroke of its own
    // (the trace slows the web process, so never beside the CPU figure).
    if (!config.compositor && web !== null) {
      let traced = null;
      const shm = await sharedMemoryUpdates(web, async () => {
        const t = performance.now();
        const again = await probe(displayEnv, 'draw', { seconds: LOAD.drawSeconds, rate: RATE });
        if (again.error) throw new Error(again.error);
        traced = (performance.now() - t) / 1000;
      });
      if (shm.error) r.notes.push(`round ${round + 1}: ${shm.error}`);
      else if (shm.count > 0) {
        r.updates.push(shm.count / traced);
        r.kibUpdate.push(shm.bytes / shm.count / 1024);
        line.push(`${(shm.count / traced).toFixed(0)} updates/s of ${(shm.bytes / shm.count / 1024).toFixed(0)} KiB`);
      }
    }

    // The slowest figure, so once per configuration: in the last round.
    if (round === opts.rounds - 1) await strokes(r, displayEnv, session, idle, line);
    if (opts.shots) await screenshot(displayEnv, `${tag}.png`);
  } catch (error) {
    r.notes.push(`round ${round + 1}: ${error.message}`);
    line.push(`FAILED: ${error.message}`);
  } finally {
    await probe(displayEnv, 'release');
    stopSubject(session, tag);
    console.log(line.join(', '));
    await sleep(100);
  }
}

async function strokes(r, displayEnv, session, idle, line) {
  const st = await probe(displayEnv, 'strokes', { count: LOAD.strokes, 'event-ms': 1, 'gap-ms': 6 });
  if (st.error) throw new Error(st.error);
  const settledMs = await settle(session.pid, idle);
  const after = treeMemoryMiB(session.pid);
  r.pssAfter.push(after.pss);
  r.ussAfter.push(after.uss);
  const quiet = settledMs >= SETTLE_CAP_MS ? 'still busy after' : 'quiet after';
  line.push(`${LOAD.strokes} strokes in ${(st.elapsed_ms / 1000).toFixed(1)} s, ${quiet} ${(settledMs / 1000).toFixed(1)} s, PSS ${after.pss.toFixed(0)} MiB (USS ${after.uss.toFixed(0)})`);
}

async function toggles(r, displayEnv, subject, session, round, line) {
  const traced = session.stderr.length;
  const tog = await probe(displayEnv, 'toggle', { keys: subject.keys, count: LOAD.toggles, y: 140 + round * 9 });
  if (tog.error) {
    r.notes.push(`toggle: ${tog.error}`);
    line.push('toggle failed');
    return;
  }
  r.hide.push(...tog.hide);
  r.show.push(...tog.show);
  r.toggleMisses += tog.misses;
  line.push(`hide ${quantile(tog.hide, 0.5).toFixed(1)} / show ${quantile(tog.show, 0.5).toFixed(1)} ms`);
  for (const [step, values] of Object.entries(showSteps(session.stderr.slice(traced)))) (r.steps[step] ??= []).push(...values);
}

// ------------------------------------------------------------------- figures

function quantile(values, q) {
  if (!values.length) return Number.NaN;
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.max(0, Math.ceil(q * sorted.length) - 1))];
}

function cell(value, width, digits = 1) {
  const text = Number.isFinite(value) ? value.toFixed(digits) : '—';
  return text.padStart(width);
}

const med = (key) => (r) => quantile(r[key], 0.5);
const p95 = (key) => (r) => quantile(r[key], 0.95);
// [heading, width, figure, digits, the reference's figure it is divided by]
const TABLES = [
  {
    title: 'response, ms',
    missed: true,
    columns: [
      ['move→pixel', 11, med('latency'), 1],
      ['p95', 7, p95('latency'), 1],
      ['hide', 7, med('hide'), 1],
      ['p95', 7, p95('hide'), 1],
      ['show', 7, med('show'), 1],
      ['p95', 7, p95('show'), 1],
    ],
  },
  {
    title: 'while drawing: frames the window shows; without a compositor the web process\'s page faults and its updates to the window',
    columns: [
      ['frames/s', 9, med('frames'), 0],
      ['CPU ms/frame', 13, med('cpuFrame'), 1],
      ['faults/s', 9, med('faults'), 0],
      ['updates/s', 10, med('updates'), 0],
      ['KiB/update', 11, med('kibUpdate'), 0],
    ],
  },
  {
    title: 'CPU, % of one core; memory, MiB',
    columns: [
      ['idle', 7, med('idle'), 1],
      ['drawing', 8, med('cpu'), 0],
      ['PSS start', 10, med('pssStart'), 0, 'pssStart'],
      ['PSS strokes', 12, med('pssAfter'), 0, 'pssStart'],
      ['USS start', 10, med('ussStart'), 0, 'ussStart'],
      ['USS strokes', 12, med('ussAfter'), 0, 'ussStart'],
    ],
  },
];

// The program's own trace of the shows above, step by step (no compositor).
function printShowSteps(rows) {
  const programs = subjects.filter((s) => s.program && rows[s.name] && Object.keys(rows[s.name].steps).length);
  if (!programs.length) return;
  const steps = [...new Set(programs.flatMap((s) => Object.keys(rows[s.name].steps)))];
  console.log('-- show steps, as the program traced them: median (p95)');
  for (const step of steps) {
    const cells = programs.map((s) => {
      const values = rows[s.name].steps[step] ?? [];
      return `${s.name} ${cell(quantile(values, 0.5), 7)} (${cell(quantile(values, 0.95), 7)})`;
    });
    const ab = programs.length === 2 ? `   B / A ${cell(quantile(rows[programs[1].name].steps[step] ?? [], 0.5) / quantile(rows[programs[0].name].steps[step] ?? [], 0.5), 5, 2)}` : '';
    console.log(`${step.padEnd(26)}${cells.join('   ')}${ab}`);
  }
}

function printTable() {
  const nameWidth = 26;
  console.log(`\nMedians (and p95) over ${opts.rounds} round(s). move→pixel: pointer move to the first changed pixel`);
  console.log('around it; hide/show: shortcut press to the inked pixel gone/back. CPU of the whole process tree');
  console.log(`idle and over ${LOAD.drawSeconds} s of drawing at ${RATE} moves/s. PSS and USS of the tree 3 s after start and`);
  console.log(`after ${LOAD.strokes} short strokes (${opts.strokesOnly ? 'every round' : 'last round only'}). missed = moves/key presses with no change within`);
  console.log('500/1500 ms, counted at that limit. Memory over the reference: over its figure after start.');
  for (const config of configs) {
    const rows = results[config.name];
    console.log(`\n== ${config.name === 'none' ? 'no compositor' : config.name}`);
    for (const table of TABLES) {
      const cols = table.columns;
      const figures = {};
      for (const subject of subjects) if (rows[subject.name]) figures[subject.name] = cols.map(([, , f]) => f(rows[subject.name]));
      const row = (label, values, digits, tail = '') =>
        console.log(`${label.padEnd(nameWidth)}${cols.map(([, w, , d], i) => ` ${cell(values[i], w, digits ?? d)}`).join('')}${tail}`);
      console.log(`-- ${table.title}`);
      console.log(`${'process'.padEnd(nameWidth)}${cols.map(([h, w]) => ` ${h.padStart(w)}`).join('')}${table.missed ? '  missed' : ''}`);
      for (const subject of subjects) {
        if (!figures[subject.name] || (table.missed && !subject.draws)) continue;
        const r = rows[subject.name];
        row(subject.name, figures[subject.name], undefined, table.missed && subject.draws ? `  ${r.misses}/${r.toggleMisses}` : '');
      }
      const ref = rows.reference;
      for (const s of subjects.filter((x) => x.program && figures[x.name])) {
        if (figures.floor) row(`${s.name} / floor`, figures[s.name].map((v, i) => v / figures.floor[i]), 2);
        if (figures['gromit-mpx']) row(`${s.name} / gromit-mpx`, figures[s.name].map((v, i) => v / figures['gromit-mpx'][i]), 2);
        if (ref && cols.some((c) => c[4])) {
          row(`${s.name} / reference`, figures[s.name].map((v, i) => (cols[i][4] ? v / quantile(ref[cols[i][4]], 0.5) : Number.NaN)), 2);
        }
      }
      if (opts.ab && figures['vellumio A'] && figures['vellumio B']) {
        row('vellumio B / A', figures['vellumio B'].map((v, i) => v / figures['vellumio A'][i]), 2);
      }
    }
    printShowSteps(rows);
    for (const [name, r] of Object.entries(rows)) for (const note of r.notes) console.log(`  note ${name}: ${note}`);
  }
  if (unreadableMemoryReadings()) console.log(`(${unreadableMemoryReadings()} process readings had no smaps_rollup and count as 0)`);
}

// ---------------------------------------------------------------------- main

const describeEnv = (pairs) => (pairs.length ? pairs.map(([k, v]) => `${k}=${v}`).join(' ') : '(no extra environment)');
console.log(`program: ${opts.binary}`);
if (opts.ab) {
  console.log(`A: ${describeEnv(opts.env)}`);
  console.log(`B: ${opts.binaryB ? `${opts.binaryB} ` : ''}${describeEnv(opts.envB)}`);
} else if (opts.env.length) console.log(`environment: ${describeEnv(opts.env)}`);
console.log(`${opts.rounds} round(s); per round and process ${LOAD.moves} moves (+${LOAD.discard} discarded), ${LOAD.toggles} toggles each way, ${LOAD.drawSeconds} s drawing, ${LOAD.strokes} strokes\n`);

const displays = {};
for (const config of configs) {
  results[config.name] = {};
  displays[config.name] = await startDisplay(config);
}
const started = Date.now();
for (let round = 0; round < opts.rounds; round++) {
  // Odd rounds take the configurations the other way round, so a drift in
  // the machine's load falls on both alike,
  // and A and B swap places: whichever program runs first in a
  // configuration's turn pays for it (slower shows and hides, whichever
  // build it is), so run an even number of rounds to compare A with B.
  const order = round % 2 && opts.ab ? [subjects[1], subjects[0], ...subjects.slice(2)] : subjects;
  for (const config of round % 2 ? [...configs].reverse() : configs) {
    for (const subject of order) await measure(config, displays[config.name], subject, round);
  }
}
printTable();
console.log(`\n(${((Date.now() - started) / 1000).toFixed(0)} s)`);
if (opts.json) fs.writeFileSync(opts.json, JSON.stringify({ load: LOAD, results }, null, 1));
process.exit(0);
