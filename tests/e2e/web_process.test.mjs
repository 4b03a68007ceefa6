// The pages' web process ended from outside (SIGKILL, as the out-of-memory
// killer or a WebKit crash would end it): the pages come back by themselves
// with the settings they had, a hidden settings window is closed rather than
// popped up, and a process that keeps ending ends the program with a message.
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, readdir, readFile, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { App, bootedApp, makeHome, run, waitFor, xdotool, xScreenshot, xWindows } from './harness.mjs';

// The running WebKit web processes started by the program `pid` (its
// descendants, however deep the sandbox nests them).
async function webProcesses(pid) {
  const parent = new Map();
  const name = new Map();
  for (const entry of await readdir('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = await readFile(`/proc/${entry}/stat`, 'utf8');
      const close = stat.lastIndexOf(')');
      const [state, ppid] = stat.slice(close + 2).split(' ');
      parent.set(Number(entry), Number(ppid));
      // An ended process waiting for its parent to collect it is gone already.
      if (state !== 'Z') name.set(Number(entry), stat.slice(stat.indexOf('(') + 1, close));
    } catch {
      // gone meanwhile
    }
  }
  const found = [];
  for (const [child, comm] of name) {
    if (!comm.startsWith('WebKitWebProces')) continue;
    for (let up = parent.get(child); up > 1; up = parent.get(up)) {
      if (up === pid) {
        found.push(child);
        break;
      }
    }
  }
  return found;
}

// Kills every web process of `app` at once; answers their ids.
async function killWebProcesses(app) {
  const pids = await waitFor('a web process', async () => {
    const list = await webProcesses(app.child.pid);
    return list.length > 0 ? list : null;
  });
  for (const pid of pids) process.kill(pid, 'SIGKILL');
  return pids;
}

// A page that booted after `mark` was set has no mark.
const MARK = 'window.__beforeTheEnd = true; return true;';
const BOOTED_AGAIN = `return document.body?.dataset.booted && !window.__beforeTheEnd ? document.body.dataset.booted : null;`;

async function bootedAgain(app, label, marker) {
  return waitFor(`the ${label} page to boot again`, async () => (await app.eval(label, BOOTED_AGAIN)) === marker);
}

function count(text, part) {
  return text.split(part).length - 1;
}

describe('pages whose web process is killed', () => {
  let home;
  let app;
  before(async () => {
    home = await makeHome();
    app = await new App(home).connect();
    await app.waitForBoot('main', 'app');
  });
  after(async () => {
    await app?.stop();
    await home?.dispose();
  });

  test('the overlay and a shown settings window load again, keep the settings and answer commands', async () => {
    assert.deepEqual(await app.invoke('main', 'set_theme', { value: 'light' }), { ok: true, value: null });
    assert.deepEqual(await app.invoke('main', 'open_settings'), { ok: true, value: null });
    await app.waitForBoot('settings', 'settings');
    await waitFor('the settings window to show', async () => (await app.window('settings'))?.visible === true);
    await app.eval('main', MARK);
    await app.eval('settings', MARK);

    await killWebProcesses(app);

    await bootedAgain(app, 'main', 'app');
    await bootedAgain(app, 'settings', 'settings');
    for (const label of ['main', 'settings']) {
      assert.deepEqual(await app.invoke(label, 'get_app_version'), { ok: true, value: '1.1.101' }, label);
      assert.equal((await app.invoke(label, 'get_settings')).value.theme, 'light', label);
    }
    assert.match(app.stderr, /the web process of vellumio:\/\/localhost\/app\.html ended: crashed/);
    assert.match(app.stderr, /window "main" loads its page again/);
    assert.match(app.stderr, /window "settings" loads its page again/);
    assert.equal((await app.window('settings')).visible, true);
    assert.equal(app.exitInfo, null);
  });

  test('a hidden settings window is closed instead of popping up, and opens again', async () => {
    assert.deepEqual(await app.invoke('settings', 'settings_close_window'), { ok: true, value: null });
    await waitFor('the overlay to show', async () => (await app.window('main'))?.visible === true);
    await app.eval('main', MARK);

    await killWebProcesses(app);

    await bootedAgain(app, 'main', 'app');
    await waitFor('the settings window to be closed', async () => (await app.window('settings')) === undefined);
    assert.match(app.stderr, /window "settings" is closed; it is built again when next opened/);
    assert.equal((await app.window('main')).visible, true);

    assert.deepEqual(await app.invoke('main', 'open_settings'), { ok: true, value: null });
    await app.waitForBoot('settings', 'settings');
    await waitFor('the settings window to show', async () => (await app.window('settings'))?.visible === true);
  });
});

test('a web process that ends three times within a minute ends the program with a message', async () => {
  const home = await makeHome();
  const app = new App(home);
  try {
    await app.connect();
    await app.waitForBoot('main', 'app');
    for (let end = 1; end <= 3; end++) {
      // Killed only once its page runs: WebKit itself stops the program when
      // a web process dies before it has told the program its process id.
      if (end > 1) await bootedAgain(app, 'main', 'app');
      await app.eval('main', MARK);
      await killWebProcesses(app);
      await waitFor(`the end of web process ${end} to be seen`, async () =>
        count(app.stderr, 'ended: crashed') >= end || app.exitInfo);
      assert.ok(end === 3 || !app.exitInfo, `ended after ${end}: ${JSON.stringify(app.exitInfo)}\n${app.stderr}`);
    }
    const exit = await app.ended('the program to end after the third loss of the overlay page');
    assert.deepEqual(exit, { code: 1, signal: null }, app.stderr);
    assert.match(app.stderr, /the web process of window "main" ended 3 times within a minute; the program ends/);
  } finally {
    await app.stop();
    await home.dispose();
  }
});

// The settings page runs in a web process of its own, started with the
// overlay's and kept: closing the settings window by the window manager does
// not end it, and opening the window again starts none (WebKit ends the
// program when a process it has just started dies before reporting its id).
// Each page destroyed there leaves memory behind, so after ten the unused
// process is replaced; the overlay's is never touched.
test('the settings window opens and closes in the web process kept for it, beside the overlay\'s', async () => {
  const home = await makeHome();
  const app = new App(home);
  try {
    await app.connect();
    await app.waitForBoot('main', 'app');
    let running = await waitFor('the overlay\'s web process and the kept one', async () => {
      const list = await webProcesses(app.child.pid);
      return list.length === 2 ? list.sort() : null;
    });
    const overlay = await overlayOf(running);
    for (let round = 1; round <= 11; round++) {
      assert.deepEqual(await app.invoke('main', 'open_settings'), { ok: true, value: null });
      await app.waitForBoot('settings', 'settings');
      assert.deepEqual((await webProcesses(app.child.pid)).sort(), running, `round ${round}: opened`);

      await app.value({ op: 'close_request', label: 'settings' });
      await waitFor(`round ${round}: the settings window to be closed`, async () => (await app.window('settings')) === undefined);
      if (round === 10) {
        const kept = running.filter((pid) => pid !== overlay);
        running = await waitFor('the kept web process to be replaced after ten pages', async () => {
          const list = await webProcesses(app.child.pid);
          return list.length === 2 && list.includes(overlay) && !list.includes(kept[0]) ? list.sort() : null;
        });
      }
      assert.deepEqual((await webProcesses(app.child.pid)).sort(), running, `round ${round}: closed`);
      assert.deepEqual(await app.invoke('main', 'get_app_version'), { ok: true, value: '1.1.101' });
    }
  } finally {
    await app.stop();
    await home.dispose();
  }
});

// The overlay page's figures, read from its drawing store through React's
// own records of the rendered tree: the page keeps no other handle on it.
const FIGURES = `
  const container = document.getElementById('root');
  const key = container && Object.keys(container).find((k) => k.startsWith('__reactContainer$'));
  if (!key) return null;
  const isStore = (v) => v && typeof v === 'object' && typeof v.getState === 'function' && Array.isArray(v.getState()?.allFigures);
  const storeIn = (v) => (isStore(v) ? v : isStore(v?.store) ? v.store : isStore(v?.model?.store) ? v.model.store : null);
  const stack = [container[key]];
  const seen = new Set();
  while (stack.length > 0) {
    const fiber = stack.pop();
    if (!fiber || seen.has(fiber)) continue;
    seen.add(fiber);
    const candidates = [fiber.memoizedProps?.value, ...Object.values(fiber.memoizedProps ?? {})];
    for (let hook = fiber.memoizedState; hook && typeof hook === 'object' && 'next' in hook; hook = hook.next) {
      candidates.push(hook.memoizedState, hook.memoizedState?.current);
    }
    for (const candidate of candidates) {
      const store = storeIn(candidate);
      if (store) return store.getState().allFigures.map((f) => ({ type: f.type, points: f.points.length }));
    }
    stack.push(fiber.child, fiber.sibling);
  }
  return null;`;

// The stroke drawn by drawStroke, and the screen points on its straight part.
const STROKE_Y = 540;
const ON_STROKE = Array.from({ length: 5 }, (_, i) => [800 + 150 * i, STROKE_Y]);

async function drawStroke() {
  await xdotool('mousemove', '700', String(STROKE_Y), 'mousedown', '1');
  for (let x = 720; x <= 1600; x += 20) await xdotool('mousemove', String(x), String(STROKE_Y));
  await xdotool('mouseup', '1');
  await xdotool('mousemove', '200', '900');
}

// The colours at ON_STROKE in a fresh screenshot, as "r,g,b" texts.
async function strokePixels(folder, name) {
  const file = path.join(folder, `${name}.png`);
  const taken = await xScreenshot(file);
  assert.equal(taken.code, 0, taken.stderr);
  const format = ON_STROKE.map(([x, y]) => ['r', 'g', 'b'].map((c) => `%[fx:round(255*p{${x},${y}}.${c})]`).join(',')).join('\\n');
  const read = await run('convert', [file, '-format', format, 'info:']);
  assert.equal(read.code, 0, read.stderr);
  return read.stdout.split('\n').filter(Boolean);
}

// Seconds since the process `pid` started.
async function ageOf(pid) {
  const stat = await readFile(`/proc/${pid}/stat`, 'utf8');
  const started = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[19]) / 100;
  const uptime = Number((await readFile('/proc/uptime', 'utf8')).split(' ')[0]);
  return uptime - started;
}

// The overlay's web process among `pids` once its page runs: the one with
// the most memory (the other holds an empty page or none).
async function overlayOf(pids) {
  const sizes = await Promise.all(
    pids.map(async (pid) => Number(/^VmRSS:\s+(\d+)/m.exec(await readFile(`/proc/${pid}/status`, 'utf8'))?.[1] ?? 0)),
  );
  return pids[sizes.indexOf(Math.max(...sizes))];
}

// Nothing that happens to the settings window's web process may end the
// program or cost the overlay its drawings: the overlay's process is never
// touched here, and its stroke must be there at the end, in the page's data
// and on the screen.
describe("the settings window's web process, killed again and again", () => {
  let booted;
  let app;
  let shots;
  let overlayProcess;
  let inked;

  before(async () => {
    shots = await mkdtemp(path.join(os.tmpdir(), 'vellumio-web-process-'));
    booted = await bootedApp();
    app = booted.app;
    overlayProcess = await waitFor('the overlay page to run in its web process', async () => {
      const list = await webProcesses(app.child.pid);
      return list.length > 0 ? overlayOf(list) : null;
    });
    await waitFor('the overlay to show', async () => (await app.window('main'))?.visible === true);
    const blank = await strokePixels(shots, 'blank');
    await drawStroke();
    await waitFor('the stroke in the overlay page', async () => (await app.eval('main', FIGURES))?.length === 1);
    inked = await strokePixels(shots, 'inked');
    assert.ok(inked.every((pixel, i) => pixel !== blank[i]), `the stroke does not show: ${inked} over ${blank}`);
  });
  after(async () => {
    await booted?.dispose();
    await rm(shots, { recursive: true, force: true });
  });

  // The settings page's web processes: every one of the program's but the
  // overlay's.
  async function settingsProcesses() {
    return (await webProcesses(app.child.pid)).filter((pid) => pid !== overlayProcess);
  }

  async function openSettings() {
    assert.deepEqual(await app.invoke('main', 'open_settings'), { ok: true, value: null });
  }

  // The program runs, the overlay's process is the one it had, and its stroke
  // is still in the page and, once the overlay shows, on the screen.
  async function overlayKeptItsDrawing(when) {
    assert.equal(app.exitInfo, null, `${when}: the program ended\n${app.stderr}`);
    assert.ok((await webProcesses(app.child.pid)).includes(overlayProcess), `${when}: the overlay's process is gone`);
    const figures = await app.eval('main', FIGURES);
    assert.deepEqual(figures?.map((f) => f.type), ['pen'], `${when}: ${JSON.stringify(figures)}`);
    assert.ok(figures[0].points >= 10, `${when}: ${JSON.stringify(figures)}`);
  }

  test('three ends within a minute, shown and hidden, close the settings window and end nothing else', async () => {
    let firstKill;
    for (const [round, shown] of [[1, true], [2, false], [3, true]]) {
      await openSettings();
      await app.waitForBoot('settings', 'settings');
      await waitFor(`round ${round}: the settings window to show`, async () => (await app.window('settings'))?.visible === true);
      if (!shown) {
        // On the screen first: a show still on its way (without a
        // compositor it waits for a picture of the screen) is not what is
        // tried here.
        await waitFor(`round ${round}: the settings window on the screen`, async () => (await xWindows('^Vellumio Settings$')).length > 0);
        assert.deepEqual(await app.invoke('settings', 'settings_close_window'), { ok: true, value: null });
        await waitFor(`round ${round}: the settings window to hide`, async () => (await app.window('settings'))?.visible === false);
      }
      await app.eval('settings', MARK);
      const killed = await settingsProcesses();
      assert.ok(killed.length > 0, `round ${round}: no settings process beside the overlay's ${overlayProcess}`);
      for (const pid of killed) process.kill(pid, 'SIGKILL');
      firstKill ??= Date.now();
      await waitFor(`round ${round}: the settings window to be brought back or closed`, async () => {
        if (app.exitInfo) throw new Error(`the program ended: ${JSON.stringify(app.exitInfo)}\n${app.stderr}`);
        const window = await app.window('settings');
        if (window === undefined) return true;
        const reloaded = shown && (await app.eval('settings', BOOTED_AGAIN)) === 'settings';
        if (reloaded && round === 3) throw new Error(`loaded again, not closed, ${Date.now() - firstKill} ms after the first end`);
        return reloaded;
      });
      await overlayKeptItsDrawing(`round ${round}`);
    }
    assert.match(app.stderr, /the web process of window "settings" ended 3 times within a minute; the window is closed/);

    // It opens again, and works.
    await openSettings();
    await app.waitForBoot('settings', 'settings');
    assert.deepEqual(await app.invoke('settings', 'get_app_version'), { ok: true, value: '1.1.101' });
    assert.deepEqual(await app.invoke('settings', 'settings_close_window'), { ok: true, value: null });
    await overlayKeptItsDrawing('after the settings window came back');
  });

  test('a settings process that ends at once, ten times, as the window opens, ends nothing else', async () => {
    for (let round = 1; round <= 10; round++) {
      // Each round starts with the settings window closed and no settings
      // page loading.
      if (await app.window('settings')) await app.value({ op: 'close_request', label: 'settings' });
      await waitFor(`round ${round}: no settings window`, async () => (await app.window('settings')) === undefined);
      // WebKit itself ends the program when a web process it has just
      // started dies before telling its id; what is tried here is the death
      // of the process an opening finds, at the opening. After a loss the
      // program starts that process again by itself.
      await waitFor(`round ${round}: a settings process running for a second`, async () => {
        const ages = await Promise.all((await settingsProcesses()).map(ageOf));
        return ages.length > 0 && ages.every((age) => age >= 1);
      });
      await openSettings();
      const killed = await waitFor(
        `round ${round}: a settings process`,
        async () => {
          if (app.exitInfo) throw new Error(`the program ended: ${JSON.stringify(app.exitInfo)}\n${app.stderr}`);
          const list = await settingsProcesses();
          return list.length > 0 ? list : null;
        },
        { intervalMs: 5 },
      );
      for (const pid of killed) process.kill(pid, 'SIGKILL');
      await waitFor(`round ${round}: the end of the settings process to be handled`, async () => {
        if (app.exitInfo) throw new Error(`the program ended: ${JSON.stringify(app.exitInfo)}\n${app.stderr}`);
        return (await settingsProcesses()).every((pid) => !killed.includes(pid));
      });
      await overlayKeptItsDrawing(`round ${round}`);
    }
    // The settings window still opens and works.
    if (await app.window('settings')) await app.value({ op: 'close_request', label: 'settings' });
    await waitFor('no settings window', async () => (await app.window('settings')) === undefined);
    await openSettings();
    await app.waitForBoot('settings', 'settings');
    assert.deepEqual(await app.invoke('settings', 'get_app_version'), { ok: true, value: '1.1.101' });
    assert.deepEqual(await app.invoke('settings', 'settings_close_window'), { ok: true, value: null });
    await overlayKeptItsDrawing('at the end');

    // And on the screen.
    if (!(await app.window('main'))?.visible) assert.equal(await app.value({ op: 'tray', id: 'toggle_app' }), null);
    await waitFor('the overlay to show', async () => (await app.window('main'))?.visible === true);
    await waitFor('the stroke on the screen', async () => {
      const now = await strokePixels(shots, 'after');
      return now.every((pixel, i) => pixel === inked[i]) || (() => { throw new Error(`${now} where ${inked}`); })();
    });
  });
});
