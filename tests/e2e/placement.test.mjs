// Where the overlay lands: over the whole monitor, above the panels, under
// window managers that place X11 windows their own way. Under openbox with a
// panel that reserves the top edge, and under weston's Xwayland (its headless
// backend, and its X11 backend nested in the suite's display): the `windows`
// rectangle is the monitor's, shown and hidden, and ink drawn at (10, 10) of
// the page shows at (10, 10) of the screen; under weston, no red shows where
// the overlay is see-through.
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtemp, readdir, readFile, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { App, makeHome, waitFor, run, sleep, within, xdotool } from './harness.mjs';

// Points of the screen: on the stroke, and well away from it.
const INK = [10, 10];
const AWAY = [10, 200];

function xEnv(display) {
  return display ? { env: { ...process.env, DISPLAY: display } } : {};
}

// The monitors of `display` as RandR lists them.
async function monitorRects(display) {
  const listed = await run('xrandr', ['--listmonitors'], xEnv(display));
  assert.equal(listed.code, 0, listed.stderr);
  return [...listed.stdout.matchAll(/(\d+)\/\d+x(\d+)\/\d+\+(\d+)\+(\d+)/g)].map(([, width, height, x, y]) => ({
    x: Number(x), y: Number(y), width: Number(width), height: Number(height),
  }));
}

function rectOf(info) {
  return { x: info.x, y: info.y, width: info.width, height: info.height };
}

// "r,g,b" of each point in a PNG file.
async function pixels(file, points) {
  const format = points.map(([x, y]) => ['r', 'g', 'b'].map((c) => `%[fx:round(255*p{${x},${y}}.${c})]`).join(',')).join('\\n');
  const read = await run('convert', [file, '-format', format, 'info:']);
  assert.equal(read.code, 0, read.stderr);
  return read.stdout.split('\n').filter(Boolean);
}

// A stroke through INK made of mouse events on the page itself: its
// coordinates are the page's, whatever the window system does with input.
const PAGE_STROKE = `
  const fire = (target, type, x, y) => target.dispatchEvent(new MouseEvent(type, {
    bubbles: true, cancelable: true, view: window, clientX: x, clientY: y, screenX: x, screenY: y,
    button: 0, buttons: type === 'mouseup' ? 0 : 1 }));
  const target = document.elementFromPoint(2, ${INK[1]});
  fire(target, 'mousedown', 2, ${INK[1]});
  for (let x = 4; x <= 60; x += 2) {
    fire(target, 'mousemove', x, ${INK[1]});
    await new Promise((resolve) => requestAnimationFrame(resolve));
  }
  fire(window, 'mouseup', 60, ${INK[1]});
  return target.tagName;`;

// The same stroke with the X server's pointer.
async function pointerStroke(display) {
  const xdotool = async (...args) => assert.equal((await run('xdotool', args, xEnv(display))).code, 0);
  await xdotool('mousemove', '2', String(INK[1]));
  await xdotool('mousedown', '1');
  for (let x = 4; x <= 60; x += 4) await xdotool('mousemove', String(x), String(INK[1]));
  await xdotool('mouseup', '1');
  await xdotool('mousemove', '600', '400');
}

// Asks the program to hide and then show the overlay, as the tray does.
async function toggle(app, visible) {
  assert.equal(await app.value({ op: 'tray', id: 'toggle_app' }), null);
  await waitFor(`the overlay to be ${visible ? 'shown' : 'hidden'}`, async () => (await app.window('main')).visible === visible);
}

// Waits until two screenshots in a row agree at `points`: painting is done.
// Bounded by a number of shots, not by time: on a busy machine one shot can
// take seconds, and the screen settles after a few frames however slow they are.
async function steadyPixels(shoot, points, maxShots = 30) {
  let previous = await pixels(await shoot(), points);
  for (let shot = 1; shot < maxShots; shot += 1) {
    const next = await pixels(await shoot(), points);
    if (next.every((p, i) => p === previous[i])) return next;
    previous = next;
  }
  throw new Error(`the screen did not settle in ${maxShots} shots (last: ${previous.join(' ')})`);
}

// The checks every window manager gets: the rectangle, shown and hidden, and
// where the ink shows.
function placementTests(ctx) {
  test('the overlay covers the monitor, shown and hidden', async () => {
    const monitors = await monitorRects(ctx.display);
    assert.equal(monitors.length, ctx.monitors ?? 1);
    const [monitor] = monitors;
    await waitFor('the overlay to cover the monitor', async () => {
      const info = await ctx.app.window('main');
      return info.visible && JSON.stringify(rectOf(info)) === JSON.stringify(monitor);
    }).catch(async (error) => {
      assert.deepEqual(rectOf(await ctx.app.window('main')), monitor, error.message);
    });
    await toggle(ctx.app, false);
    assert.deepEqual(rectOf(await ctx.app.window('main')), monitor);
    await toggle(ctx.app, true);
    assert.deepEqual(rectOf(await ctx.app.window('main')), monitor);
  });

  test('ink drawn at (10, 10) of the page shows at (10, 10) of the screen', async () => {
    await ctx.settle?.();
    const before = await steadyPixels(ctx.shoot, [INK, AWAY]);
    await ctx.stroke();
    const after = await waitFor('the ink to show at (10, 10)', async () => {
      const now = await pixels(await ctx.shoot(), [INK, AWAY]);
      return now[0] !== before[0] && now;
    });
    assert.equal(after[1], before[1], 'the screen away from the stroke is unchanged');
  });
}

describe('placement under openbox with a panel on the top edge', () => {
  const ctx = { display: null };
  let openbox;
  let panel;
  let home;
  let shots;
  before(async () => {
    shots = await mkdtemp(path.join(os.tmpdir(), 'vellumio-placement-'));
    // A dock that reserves the top 40 pixels, as desktop panels do. It is
    // mapped before openbox starts, which adopts it with its strut: openbox
    // announces itself (_NET_SUPPORTING_WM_CHECK) before it handles map
    // requests, and a dock mapped in between was never managed (3 of 8
    // starts on a busy machine), so its edge was never reserved.
    panel = spawn('trayer', ['--edge', 'top', '--align', 'left', '--SetDockType', 'true', '--SetPartialStrut', 'true',
      '--widthtype', 'pixel', '--width', '300', '--height', '40', '--transparent', 'false', '--tint', '0x00ff00'], { stdio: 'ignore' });
    await waitFor('the panel to be mapped', async () => (await run('xdotool', ['search', '--onlyvisible', '--class', 'trayer'])).code === 0);
    openbox = spawn('openbox', ['--sm-disable'], { stdio: 'ignore' });
    await waitFor('the panel to reserve its edge', async () => (await run('xprop', ['-root', '_NET_WORKAREA'])).stdout.match(/= 0, 40,/));
    home = await makeHome();
    ctx.app = await new App(home).connect();
    await ctx.app.waitForBoot('main', 'app');
    let count = 0;
    ctx.shoot = async () => {
      const file = path.join(shots, `shot-${++count}.png`);
      // Only the corner that holds INK and AWAY: a whole 1920x1080 shot
      // costs seconds to write and read back on a busy machine.
      const taken = await run('import', ['-window', 'root', '-crop', `${AWAY[0] + 1}x${AWAY[1] + 1}+0+0`, '+repage', file]);
      assert.equal(taken.code, 0, taken.stderr);
      return file;
    };
    ctx.stroke = () => pointerStroke(null);
    // openbox raises a fullscreen window over the docks once it has the focus.
    ctx.settle = () => waitFor('the overlay page to have the focus', () => ctx.app.eval('main', 'document.hasFocus()'));
  });
  after(async () => {
    await ctx.app?.stop();
    await home?.dispose();
    panel?.kill();
    openbox?.kill();
    if (!process.env.VELLUMIO_KEEP_SHOTS) await rm(shots, { recursive: true, force: true });
  });
  placementTests(ctx);
});

// weston with Xwayland on `backend`, in a process group of its own (weston
// starts its shell clients and Xwayland), until stop().
async function startWeston(backend, runtimeDir, extraArgs, renderer = '--use-pixman') {
  const log = path.join(runtimeDir, 'weston.log');
  const args = [`--backend=${backend}-backend.so`, renderer, '--xwayland', '--debug', '--idle-time=0',
    '--socket=vellumio-weston', `--log=${log}`, '--width=1280', '--height=720', ...extraArgs];
  const child = spawn('weston', args, { stdio: 'ignore', detached: true, env: { ...process.env, XDG_RUNTIME_DIR: runtimeDir } });
  let exitCode = null;
  const exited = new Promise((resolve) => child.on('exit', (code) => resolve((exitCode = code ?? -1))));
  const display = await waitFor('weston to start Xwayland', async () => {
    if (exitCode !== null) throw new Error(`weston exited with ${exitCode}: ${await readFile(log, 'utf8').catch(() => '')}`);
    return (await readFile(log, 'utf8').catch(() => '')).match(/xserver listening on display (:\d+)/)?.[1];
  });
  return {
    display,
    env: { DISPLAY: display, WAYLAND_DISPLAY: 'vellumio-weston', XDG_RUNTIME_DIR: runtimeDir },
    async stop() {
      if (exitCode === null) process.kill(-child.pid, 'SIGTERM');
      await within('weston to end', exited);
    },
  };
}

// weston's X11 backend shows its outputs as windows of the suite's display,
// all at (0, 0), the last one on top. They are put side by side, as the
// outputs are, and the suite's pointer on output `number`
// (from 0), so that weston's pointer is there.
async function pointerOnOutput(number) {
  // xdotool cannot read these windows' names; xwininfo can.
  const listed = await run('xwininfo', ['-root', '-children']);
  const outputs = new Map([...listed.stdout.matchAll(/(0x[0-9a-f]+) "Weston Compositor - screen(\d+)"/g)].map(([, id, n]) => [Number(n), Number(id)]));
  assert.ok(outputs.has(number), `weston's output windows: ${listed.stdout}`);
  for (const [n, id] of outputs) await xdotool('windowmove', String(id), String(n * 1280), '0');
  await xdotool('mousemove', String(number * 1280 + 320), '360');
  await waitFor(`the pointer over weston's output ${number}`, async () =>
    (await run('xdotool', ['getmouselocation', '--shell'])).stdout.includes(`WINDOW=${outputs.get(number)}\n`));
}

// The X11 backend with two outputs side by side, as a laptop with a second
// screen, the pointer on the first: the overlay covers the first. weston
// puts a window that starts fullscreen on the output its pointer is on,
// whatever monitor the window asks for; the pointer is put there before the
// program starts, and weston has long handled that motion when the overlay's
// fullscreen request reaches it, several round trips after the map.
// Its GL renderer fills the space behind a fullscreen window with pure red,
// which a see-through overlay would show.
const WESTONS = [
  { backend: 'headless', args: [], monitors: 1, what: 'headless backend' },
  { backend: 'headless', args: [], renderer: '--use-gl', monitors: 1, what: 'headless backend, GL renderer' },
  {
    backend: 'x11', args: ['--output-count=2'], monitors: 2, what: 'X11 backend with two outputs',
    prepare: () => pointerOnOutput(0),
  },
];

const RED = '255,0,0';

for (const { backend, args, renderer, monitors, what, prepare } of WESTONS) {
  describe(`placement under weston's Xwayland, ${what}`, () => {
    const ctx = { monitors };
    let weston;
    let home;
    before(async () => {
      home = await makeHome();
      weston = await startWeston(backend, home.root, args, renderer);
      ctx.display = weston.display;
      await prepare?.();
      ctx.app = await new App(home, { env: weston.env }).connect();
      await ctx.app.waitForBoot('main', 'app');
      // weston's own screenshot client (allowed by --debug) writes into its
      // working folder.
      ctx.shoot = async () => {
        const before = new Set(await readdir(home.root));
        const taken = await run('weston-screenshooter', [], { cwd: home.root, env: { ...process.env, ...weston.env } });
        assert.equal(taken.code, 0, taken.stderr);
        const file = (await readdir(home.root)).find((name) => !before.has(name) && name.endsWith('.png'));
        assert.ok(file, 'weston wrote a screenshot');
        const unique = path.join(home.root, `shot-${Date.now()}-${Math.random()}.png`);
        await run('mv', [path.join(home.root, file), unique]);
        return unique;
      };
      ctx.stroke = async () => assert.equal(await ctx.app.eval('main', PAGE_STROKE), 'CANVAS');
    });
    after(async () => {
      await ctx.app?.stop();
      await weston?.stop();
      await home?.dispose();
    });
    placementTests(ctx);

    test('no part of the screen is red where the overlay is see-through', async () => {
      const points = [AWAY, [640, 360], [1270, 710], [5, 700]];
      const seen = await steadyPixels(ctx.shoot, points);
      assert.ok(!seen.includes(RED), `pixels ${seen.join(' ')}`);
    });
  });
}
