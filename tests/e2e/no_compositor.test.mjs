// Without a compositor nothing shows through the overlay: it shows a still
// picture of the screen taken just before each show, with the ink over it,
// and ink that goes away leaves that picture exactly as it was.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import os from 'node:os';
import path from 'node:path';
import { mkdtemp, rm } from 'node:fs/promises';
import { App, makeHome, waitFor, xScreenshot, xWindows, run, xdotool } from './harness.mjs';

// Away from the overlay's edges; holds the picture window and the strokes.
const REGION = '1400x700+260+140';
// Strips of REGION that no stroke below comes near.
const AWAY_FROM_INK = ['1400x120+260+140', '1400x260+260+580'];
const FIRST_ROOT = '#3366aa';
const SECOND_ROOT = '#aa6633';

async function differingPixels(a, b, region = REGION) {
  const { stderr } = await run('compare', ['-metric', 'AE', '-fuzz', '2%', `${a}[${region}]`, `${b}[${region}]`, 'null:']);
  return Number.parseFloat(stderr);
}

async function pixel(file, x, y) {
  const { stdout } = await run('convert', [file, '-format', `%[hex:p{${x},${y}}]`, 'info:']);
  return `#${stdout.trim().slice(0, 6).toLowerCase()}`;
}

async function drawStroke() {
  await xdotool('mousemove', '400', '400', 'mousedown', '1');
  for (let i = 0; i <= 30; i++) {
    await xdotool('mousemove', String(400 + i * 20), String(400 + Math.round(80 * Math.sin(i / 4))));
  }
  await xdotool('mouseup', '1');
  await xdotool('mousemove', '1500', '900');
}

// Each way of taking ink away, from a screen with one stroke on it.
const REMOVALS = [
  { name: 'Ctrl+L', remove: () => xdotool('key', '--clearmodifiers', 'ctrl+l') },
  { name: 'undo', remove: () => xdotool('key', '--clearmodifiers', 'ctrl+z') },
  {
    name: 'the eraser',
    remove: async (app) => {
      // The key and the pointer reach the page by different ways: the
      // cursor mark shows when the eraser is in hand.
      const cursorMark = () => app.eval('main', "document.getElementById('cute_cursor')?.innerHTML ?? ''");
      const pen = await cursorMark();
      await xdotool('key', '0');
      await waitFor('the eraser in hand', async () => (await cursorMark()) !== pen);
      // Small steps: the eraser's trail ages fast, so on a busy page it may
      // only have the last point to hit the stroke with.
      await xdotool('mousemove', '700', '300', 'mousedown', '1');
      for (let y = 300; y <= 420; y += 3) await xdotool('mousemove', '700', String(y));
      await xdotool('mouseup', '1');
      await xdotool('mousemove', '1500', '900');
    },
  },
];

test('without a compositor the overlay shows the screen as it was, with the ink over it', async () => {
  const shots = await mkdtemp(path.join(os.tmpdir(), 'vellumio-shots-'));
  let shot = 0;
  const screenshot = async () => {
    shot += 1;
    const file = path.join(shots, `shot-${shot}.png`);
    assert.equal((await xScreenshot(file)).code, 0);
    return file;
  };
  // The root window's background, read back until the server shows it.
  const paintRoot = async (colour) => {
    await run('display', ['-window', 'root', '-size', '64x64', `xc:${colour}`]);
    return waitFor(`the desktop to turn ${colour}`, async () => {
      const file = await screenshot();
      return (await pixel(file, 1800, 1000)) === colour ? file : null;
    });
  };
  // Two screenshots alike: nothing is still being painted in the region.
  const settled = async () => {
    let previous = await screenshot();
    return waitFor('a settled screen', async () => {
      const next = await screenshot();
      const same = (await differingPixels(previous, next)) === 0;
      previous = next;
      return same ? next : null;
    });
  };
  const expectScreen = async (what, desk) => {
    let left = Number.NaN;
    await waitFor(what, async () => {
      left = await differingPixels(desk, await screenshot());
      return left === 0;
    }).catch((error) => assert.fail(`${left} pixels differ from the desktop: ${error.message}`));
  };

  // Something that is not one colour, under the strokes. It also keeps a
  // client connected: Xvfb resets the root window when the last one leaves.
  const picture = spawn('display', ['-geometry', '+300+200', '-size', '500x300', 'gradient:red-yellow'], { stdio: 'ignore' });
  const home = await makeHome();
  let app;
  try {
    await xdotool('mousemove', '1500', '900');
    await waitFor('the picture window', async () => (await pixel(await screenshot(), 550, 350)) === '#ff7e00');
    const desk = await paintRoot(FIRST_ROOT);

    app = await new App(home).connect();
    await app.waitForBoot('main', 'app');
    await waitFor('the overlay to be shown', async () => (await app.window('main'))?.visible === true);
    await expectScreen('the overlay to show the desktop', desk);

    for (const { name, remove } of REMOVALS) {
      await drawStroke();
      await waitFor(`a stroke before ${name}`, async () => (await differingPixels(desk, await screenshot())) > 100);
      const inked = await settled();
      for (const strip of AWAY_FROM_INK) {
        assert.equal(await differingPixels(desk, inked, strip), 0, `the desktop beside the ink before ${name}`);
      }
      await remove(app);
      await expectScreen(`the desktop after ${name}`, desk);
    }

    // Hidden, the desktop changes; shown again, the overlay shows the change.
    // The page holds its picture of the screen only while it is shown.
    const holdsPicture = () =>
      app.eval('main', 'window[Symbol.for("vellumio.backdrop")] !== undefined && document.documentElement.style.background !== ""');
    assert.equal(await holdsPicture(), true, 'the shown overlay holds its picture');
    await app.value({ op: 'tray', id: 'toggle_app' });
    await waitFor('the overlay to be hidden', async () => (await app.window('main'))?.visible === false);
    await waitFor('the hidden overlay to give its picture back', async () => (await holdsPicture()) === false);
    const changed = await paintRoot(SECOND_ROOT);
    await app.value({ op: 'tray', id: 'toggle_app' });
    await waitFor('the overlay to be shown again', async () => (await app.window('main'))?.visible === true);
    await expectScreen('the overlay to show the changed desktop', changed);

    const lines = app.stderr.split('\n').filter((line) => line.includes('[Vellumio] no compositor:'));
    assert.equal(lines.length, 1, app.stderr);
  } finally {
    await app?.stop();
    picture.kill();
    // The root picture's id dies with `display`; a compositor started later
    // would read the stale name (and fail on whatever reuses the id).
    await run('xprop', ['-root', '-remove', '_XSETROOT_ID']);
    await home.dispose();
    await rm(shots, { recursive: true, force: true });
  }
});

// Presses faster than a picture reaches the page: each hide withdraws the
// picture of the show before it, and the show after it brings its own. The
// last show still gets the screen, and a withdrawn picture is no failure.
test('without a compositor, fast show/hide presses end on the right picture and report nothing', async () => {
  const shots = await mkdtemp(path.join(os.tmpdir(), 'vellumio-shots-'));
  const picture = spawn('display', ['-geometry', '+300+200', '-size', '500x300', 'gradient:red-yellow'], { stdio: 'ignore' });
  const home = await makeHome();
  let app;
  try {
    let shot = 0;
    const screenshot = async () => {
      shot += 1;
      const file = path.join(shots, `shot-${shot}.png`);
      assert.equal((await xScreenshot(file)).code, 0);
      return file;
    };
    await xdotool('mousemove', '1500', '900');
    const desk = await waitFor('the picture window', async () => {
      const file = await screenshot();
      return (await pixel(file, 550, 350)) === '#ff7e00' ? file : null;
    });
    app = await new App(home).connect();
    await app.waitForBoot('main', 'app');
    // Mapped: a show waiting for its picture already counts as shown.
    await waitFor('the overlay to be mapped', async () => (await xWindows('^Vellumio$')).length === 1);
    // Ink tells the overlay shown over its picture from the bare desktop.
    await drawStroke();
    const expectInked = async (what) => {
      let away = [];
      await waitFor(what, async () => {
        const file = await screenshot();
        if ((await differingPixels(desk, file)) <= 100) return false;
        away = await Promise.all(AWAY_FROM_INK.map((strip) => differingPixels(desk, file, strip)));
        return away.every((n) => n === 0);
      }).catch((error) => assert.fail(`the desktop beside the ink differs by ${away} pixels: ${error.message}`));
    };
    await expectInked('a stroke over the desktop');

    // An even number: the overlay ends shown, as it started.
    for (let press = 0; press < 60; press++) await app.value({ op: 'tray', id: 'toggle_app' });
    await expectInked('the last show to show the desktop and the ink');
    // The answers for the earlier pictures come in meanwhile; one more hide
    // and show gives the last of them the time of a whole show.
    await app.value({ op: 'tray', id: 'toggle_app' });
    await app.value({ op: 'tray', id: 'toggle_app' });
    await expectInked('the overlay to show the desktop and the ink once more');
    const failures = app.stderr.split('\n').filter((line) => line.includes('background picture failed'));
    assert.deepEqual(failures, [], app.stderr);
  } finally {
    await app?.stop();
    picture.kill();
    await home.dispose();
    await rm(shots, { recursive: true, force: true });
  }
});
