// Memory of the program's web processes (RSS and PSS, summed over every
// WebKitWebProcess it started) while the settings window is opened and then
// closed, CYCLES times (default 200), in each of two ways: by the page's own
// close button (the window is hidden and kept) and by the window manager (the
// window and its page are destroyed; the next opening builds them anew).
// Prints the figures every 25 openings, the growth per opening and the time
// from an opening to the window shown; asserts nothing. Run through
// bench/page_memory/run.sh; WAYS=own or WAYS=wm runs one way only.
import { readdir, readFile } from 'node:fs/promises';
import { App, makeHome, waitFor } from '../../tests/e2e/harness.mjs';

const CYCLES = Number(process.env.CYCLES ?? 200);
const STEP = 25;

async function processTable() {
  const table = new Map();
  for (const entry of await readdir('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = await readFile(`/proc/${entry}/stat`, 'utf8');
      const close = stat.lastIndexOf(')');
      table.set(Number(entry), {
        name: stat.slice(stat.indexOf('(') + 1, close),
        parent: Number(stat.slice(close + 2).split(' ')[1]),
      });
    } catch {
      // gone meanwhile
    }
  }
  return table;
}

async function webProcesses(pid) {
  const table = await processTable();
  const found = [];
  for (const [child, { name }] of table) {
    if (!name.startsWith('WebKitWebProces')) continue;
    for (let up = table.get(child)?.parent; up > 1; up = table.get(up)?.parent) {
      if (up === pid) {
        found.push(child);
        break;
      }
    }
  }
  return found;
}

// KiB summed over the web processes of `pid`.
async function memory(pid) {
  let rss = 0;
  let pss = 0;
  const pids = await webProcesses(pid);
  for (const child of pids) {
    try {
      const rollup = await readFile(`/proc/${child}/smaps_rollup`, 'utf8');
      rss += Number(/^Rss:\s+(\d+)/m.exec(rollup)?.[1] ?? 0);
      pss += Number(/^Pss:\s+(\d+)/m.exec(rollup)?.[1] ?? 0);
    } catch {
      // gone meanwhile
    }
  }
  return { processes: pids.length, rss, pss };
}

function mib(kib) {
  return (kib / 1024).toFixed(1);
}

// Milliseconds from each opening's request to the settings window shown.
let openings = [];

async function openSettings(app, fresh) {
  const asked = performance.now();
  await app.invoke('main', 'open_settings');
  if (fresh) {
    await waitFor('the settings page to boot', async () =>
      (await app.eval('settings', 'return document.body?.dataset.booted ?? null').catch(() => null)) === 'settings');
  }
  await waitFor('the settings window to show', async () => (await app.window('settings'))?.visible === true);
  openings.push(performance.now() - asked);
}

function quantile(values, q) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
}

const WAYS = [
  {
    name: "the page's own close (hidden, kept)",
    async close(app) {
      await app.invoke('settings', 'settings_close_window');
      await waitFor('the settings window to hide', async () => (await app.window('settings'))?.visible === false);
    },
    fresh: false,
  },
  {
    name: 'a window-manager close (destroyed, built again)',
    async close(app) {
      await app.value({ op: 'close_request', label: 'settings' });
      await waitFor('the settings window to go', async () => (await app.window('settings')) === undefined);
    },
    fresh: true,
    // A page with a web process of its own takes it along when it goes; the
    // process needs a moment to end.
    settled: async (app, idle) =>
      waitFor('the web processes to settle', async () => (await webProcesses(app.child.pid)).length <= idle, { timeoutMs: 5000 }).catch(
        () => {},
      ),
  },
];
const ONLY = process.env.WAYS; // "own" or "wm": one way only

for (const way of WAYS) {
  if (ONLY && !way.name.includes(ONLY === 'wm' ? 'window-manager' : "page's own")) continue;
  const home = await makeHome();
  const app = await new App(home).connect();
  try {
    await app.waitForBoot('main', 'app');
    // The overlay's process, and the one kept for the settings window where
    // the program keeps one.
    const idle = (await webProcesses(app.child.pid)).length;
    const atStart = await memory(app.child.pid);
    console.log(`\nat start, before any opening: ${atStart.processes} web processes, RSS ${mib(atStart.rss)} MiB, PSS ${mib(atStart.pss)} MiB`);
    await openSettings(app, true);
    await way.close(app);
    await way.settled?.(app, idle);
    openings = [];
    const start = await memory(app.child.pid);
    console.log(`\n${way.name}, ${CYCLES} openings`);
    console.log('openings  processes  RSS MiB  PSS MiB');
    console.log(`${String(0).padStart(8)}  ${String(start.processes).padStart(9)}  ${mib(start.rss).padStart(7)}  ${mib(start.pss).padStart(7)}`);
    let last = start;
    for (let i = 1; i <= CYCLES; i++) {
      await openSettings(app, way.fresh);
      await way.close(app);
      if (i % STEP === 0 || i === CYCLES) {
        await way.settled?.(app, idle);
        last = await memory(app.child.pid);
        console.log(`${String(i).padStart(8)}  ${String(last.processes).padStart(9)}  ${mib(last.rss).padStart(7)}  ${mib(last.pss).padStart(7)}`);
      }
    }
    console.log(`growth per opening: RSS ${((last.rss - start.rss) / CYCLES).toFixed(0)} KiB, PSS ${((last.pss - start.pss) / CYCLES).toFixed(0)} KiB`);
    console.log(`opening to shown: median ${quantile(openings, 0.5).toFixed(0)} ms, 90th percentile ${quantile(openings, 0.9).toFixed(0)} ms`);
  } finally {
    await app.stop();
    await home.dispose();
  }
}
