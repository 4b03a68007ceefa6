// IPC round trip from the overlay page: get_settings and set_settings beside
// commands that do no work, N calls each (default 1000), timed inside the
// page with performance.now(). Prints a table; asserts nothing.
// Run through bench/ipc/run.sh (Xvfb + a session bus) with an e2e build.
import { App, makeHome } from '../../tests/e2e/harness.mjs';

const CALLS = Number(process.env.CALLS ?? 1000);
const WARMUP = 50;

// What the overlay page sends when it saves its toolbar state.
const TOOLBAR_STATE = {
  show_whiteboard: false,
  show_drawings: true,
  show_tool_bar: true,
  tool_bar_active_tool: 'pen',
  tool_bar_active_color_index: 1,
  tool_bar_active_weight_index: 1,
  tool_bar_custom_width: 8,
  tool_bar_default_figure: 'arrow',
  tool_bar_x: 5,
  tool_bar_y: 5,
};

const CASES = [
  { label: 'unknown name (router rejects)', cmd: 'no_such_command', args: {} },
  { label: 'get_app_version (no work)', cmd: 'get_app_version', args: {} },
  { label: 'get_settings', cmd: 'get_settings', args: {} },
  { label: 'set_settings (10 keys, fsync)', cmd: 'set_settings', args: { newSettings: TOOLBAR_STATE } },
];

// Runs in the page: `calls` sequential calls, each timed on its own, and
// the same number again timed in batches of BATCH, since WebKit rounds
// performance.now() to whole milliseconds and single fast calls read 0 or 1.
// Rejections count as answers (the unknown name is one).
const BATCH = 10;
function pageLoop(cmd, args, calls, warmup) {
  return `
    const invoke = window.__VELLUMIO__.invoke;
    const once = () => invoke(${JSON.stringify(cmd)}, ${JSON.stringify(args)}).catch(() => null);
    for (let i = 0; i < ${warmup}; i++) await once();
    const single = [];
    for (let i = 0; i < ${calls}; i++) {
      const t0 = performance.now();
      await once();
      single.push(performance.now() - t0);
    }
    const batched = [];
    for (let b = 0; b < ${calls} / ${BATCH}; b++) {
      const t0 = performance.now();
      for (let i = 0; i < ${BATCH}; i++) await once();
      batched.push((performance.now() - t0) / ${BATCH});
    }
    return { single, batched };`;
}

function quantile(sorted, q) {
  const index = Math.min(sorted.length - 1, Math.ceil(q * sorted.length) - 1);
  return sorted[Math.max(0, index)];
}

const home = await makeHome();
const app = await new App(home).connect();
try {
  await app.waitForBoot('main', 'app');
  // Rounds interleave the commands, so drift in the machine's load spreads
  // over all of them alike.
  const ROUNDS = 10;
  const samples = CASES.map(() => ({ single: [], batched: [] }));
  for (let round = 0; round < ROUNDS; round++) {
    for (const [i, c] of CASES.entries()) {
      const { single, batched } = await app.eval('main', pageLoop(c.cmd, c.args, CALLS / ROUNDS, round === 0 ? WARMUP : 5));
      samples[i].single.push(...single);
      samples[i].batched.push(...batched);
    }
  }
  const rows = CASES.map((c, i) => {
    const single = [...samples[i].single].sort((a, b) => a - b);
    const batched = [...samples[i].batched].sort((a, b) => a - b);
    const mean = single.reduce((a, b) => a + b, 0) / single.length;
    return {
      ...c,
      median: quantile(single, 0.5), p99: quantile(single, 0.99), mean,
      batchMedian: quantile(batched, 0.5), batchP99: quantile(batched, 0.99),
    };
  });
  const resolution = await app.eval('main', `
    let smallest = Infinity, last = performance.now();
    for (let i = 0; i < 200000; i++) { const t = performance.now(); if (t > last) { smallest = Math.min(smallest, t - last); last = t; } }
    return smallest;`);

  const ms = (v) => v.toFixed(3).padStart(9);
  console.log(`IPC round trip from the overlay page, ${CALLS} single calls and ${CALLS} batched calls per command`);
  console.log(`(ms; performance.now() step in this page: ${resolution.toFixed(3)} ms; batches of ${BATCH} give per-call figures below that step)`);
  console.log(`${'command'.padEnd(32)} ${'median'.padStart(9)} ${'p99'.padStart(9)} ${'mean'.padStart(9)} ${'b.median'.padStart(9)} ${'b.p99'.padStart(9)}`);
  for (const r of rows) {
    console.log(`${r.label.padEnd(32)} ${ms(r.median)} ${ms(r.p99)} ${ms(r.mean)} ${ms(r.batchMedian)} ${ms(r.batchP99)}`);
  }
} finally {
  await app.stop();
  await home.dispose();
}
