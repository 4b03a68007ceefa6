// Keyboard focus of the overlay after it hid itself with Escape Escape: shown
// again by the system-wide shortcut or the tray, the very first key pressed
// reaches the page; a page slow to handle keys still hides on a quick Escape
// Escape. Run without a window manager and under openbox, whose focus rules
// differ. Also after a swatch's colour chooser closes.
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { App, ENGLISH, bootedApp, makeHome, waitFor, run, xdotool, xWindows, startHelper, startOpenbox } from './harness.mjs';

// The markup of the cursor decoration, which draws the active tool's icon.
function toolGlyph(app) {
  return app.eval('main', 'document.getElementById("cute_cursor").innerHTML');
}

async function overlayVisible(app) {
  return (await app.window('main'))?.visible === true;
}

// Whether any canvas shows ink within 2 px of the page point.
function inkNear(app, x, y) {
  return app.eval(
    'main',
    `for (const canvas of document.querySelectorAll('canvas')) {
       const ratio = canvas.width / window.innerWidth;
       const data = canvas.getContext('2d').getImageData((${x} - 2) * ratio, (${y} - 2) * ratio, 5 * ratio, 5 * ratio).data;
       for (let i = 3; i < data.length; i += 4) if (data[i] > 0) return true;
     }
     return false;`,
  );
}

// A line from (400, y) to (800, y + 30), 4° off the horizontal: with Shift it
// snaps to the horizontal. Answers whether it did, once it shows.
async function lineSnapped(app, y) {
  const win = await app.window('main');
  const steps = ['mousemove', String(win.x + 400), String(win.y + y), 'mousedown', '1'];
  for (let i = 1; i <= 10; i++) steps.push('mousemove', String(win.x + 400 + 40 * i), String(win.y + y + 3 * i));
  await xdotool(...steps, 'mouseup', '1');
  // Halfway along, the line is at y + 15 as drawn or at y snapped.
  const [drawn, snapped] = await waitFor(`the line at ${y} to show`, async () => {
    const seen = [await inkNear(app, 600, y + 15), await inkNear(app, 600, y)];
    return seen.includes(true) ? seen : null;
  });
  assert.notEqual(drawn, snapped, `the line at ${y} shows both as drawn and snapped`);
  return snapped;
}

const WAYS_TO_SHOW = [
  { name: 'the shortcut Ctrl+Shift+D', show: () => xdotool('key', 'ctrl+shift+d') },
  {
    name: "the tray's toggle_app",
    show: async (app) => assert.equal(await app.value({ op: 'tray', id: 'toggle_app' }), null),
  },
];

// Tool keys pressed in turn; each one changes the tool from the one before.
const TOOL_KEYS = ['9', '0', '2', '9'];

for (const windowManager of [null, 'openbox']) {
  describe(`focus after the overlay hid itself, ${windowManager ? `under ${windowManager}` : 'without a window manager'}`, () => {
    let booted;
    let app;
    let nextKey = 0;
    before(async () => {
      booted = await bootedApp({ wm: windowManager !== null });
      app = booted.app;
      await waitFor('the overlay page to have the focus', () => app.eval('main', 'document.hasFocus()'));
    });
    after(async () => {
      await booted?.dispose();
    });

    for (const way of WAYS_TO_SHOW) {
      test(`shown by ${way.name}, the first key press chooses a tool`, async () => {
        assert.equal(await overlayVisible(app), true);
        await xdotool('key', 'Escape', 'Escape');
        await waitFor('Escape Escape to hide the overlay', async () => !(await overlayVisible(app)));

        await way.show(app);
        await waitFor('the overlay to be shown', () => overlayVisible(app));
        await waitFor('the overlay page to have the focus', () => app.eval('main', 'document.hasFocus()'));

        const before = await toolGlyph(app);
        const key = TOOL_KEYS[nextKey++ % TOOL_KEYS.length];
        await xdotool('key', key);
        await waitFor(`the key ${key} to change the tool`, async () => (await toolGlyph(app)) !== before);
      });
    }

    // A loaded machine makes the page slow to handle a key, and the engine
    // sends the next key only after the page handled the one before: two
    // quick presses still hide it.
    test('a page slow to handle each Escape still hides on a quick Escape Escape', async () => {
      assert.equal(await overlayVisible(app), true);
      await app.eval('main', `window.__slowEscape = (e) => {
          if (e.key !== 'Escape') return;
          const start = performance.now();
          while (performance.now() - start < 400) {}
        };
        addEventListener('keydown', window.__slowEscape, true);
        return true;`);
      try {
        await xdotool('key', 'Escape', 'Escape');
        await waitFor('Escape Escape to hide the overlay', async () => !(await overlayVisible(app)));
      } finally {
        await app.eval('main', `removeEventListener('keydown', window.__slowEscape, true); return true;`);
      }
      await WAYS_TO_SHOW[0].show(app);
      await waitFor('the overlay to be shown', () => overlayVisible(app));
      await waitFor('the overlay page to have the focus', () => app.eval('main', 'document.hasFocus()'));
    });

    // The shortcut's Ctrl and Shift go down on the page before it hides, and
    // come up elsewhere: the page must neither keep Shift held nor ignore
    // the next Shift press, which the engine flags as a repeat.
    test('after a hide and a show with Ctrl+Shift+D, Shift straightens a line only while held', async () => {
      const glyph = await toolGlyph(app);
      await xdotool('key', '4');
      await waitFor('the key 4 to choose the line', async () => (await toolGlyph(app)) !== glyph);
      for (const round of [1, 2]) {
        const y = 200 + 200 * round;
        await xdotool('key', 'ctrl+shift+d');
        await waitFor(`Ctrl+Shift+D to hide the overlay (round ${round})`, async () => !(await overlayVisible(app)));
        await xdotool('key', 'ctrl+shift+d');
        await waitFor(`the overlay to be shown (round ${round})`, () => overlayVisible(app));
        await waitFor(`the overlay page to have the focus (round ${round})`, () => app.eval('main', 'document.hasFocus()'));
        assert.equal(await lineSnapped(app, y), false, `a line drawn without Shift (round ${round})`);
        await xdotool('keydown', 'shift');
        try {
          assert.equal(await lineSnapped(app, y + 80), true, `a line drawn with Shift (round ${round})`);
        } finally {
          await xdotool('keyup', 'shift');
        }
      }
    });

    // The window hides before the second Escape comes up, so that key's
    // release goes elsewhere and the engine flags the first Escape after the
    // next show as a repeat.
    test('four rounds of Escape Escape, then Ctrl+Shift+D: each double Escape hides the overlay', async () => {
      for (let round = 1; round <= 4; round++) {
        assert.equal(await overlayVisible(app), true);
        await xdotool('key', 'Escape', 'Escape');
        await waitFor(`Escape Escape to hide the overlay (round ${round})`, async () => !(await overlayVisible(app)));
        await xdotool('key', 'ctrl+shift+d');
        await waitFor(`the overlay to be shown (round ${round})`, () => overlayVisible(app));
        await waitFor(`the overlay page to have the focus (round ${round})`, () => app.eval('main', 'document.hasFocus()'));
      }
    });
  });
}

// The system colour chooser of a swatch (double-click) is a window of its
// own: once it closes, chosen or cancelled, the overlay has the keyboard
// again, also with another program's window under the overlay for the
// window manager to fall back to.
describe('focus after the colour chooser, under openbox', () => {
  let wm;
  let below;
  let home;
  let app;
  const activeTool = () => app.eval('main', "return document.querySelector('#toolbar .tools li.active button')?.title ?? null;");
  const focusedName = async () => (await run('xdotool', ['getwindowfocus', 'getwindowname'])).stdout.trim();

  before(async () => {
    wm = await startOpenbox();
    below = await startHelper('display', ['-title', 'under the overlay', '-size', '800x600', 'xc:#3a5f8c'], ['--name', '^under the overlay$']);
    home = await makeHome();
    const folder = path.join(home.configHome, 'br.korvane.vellumio');
    mkdirSync(folder, { recursive: true });
    writeFileSync(path.join(folder, 'settings.json'), JSON.stringify({ show_tool_bar: true, tool_bar_x: 100, tool_bar_y: 300 }));
    app = await new App(home, { env: ENGLISH }).connect();
    await app.waitForBoot('main', 'app');
    await waitFor('the overlay page to have the focus', () => app.eval('main', 'document.hasFocus()'));
  });
  after(async () => {
    await app?.stop();
    await home?.dispose();
    await below?.stop();
    await wm?.stop();
  });

  // Twice in a row: the second double-click opens the chooser again.
  test('the chooser cancelled with Escape, twice in a row, the next tool key reaches the page each time', async () => {
    for (const cycle of [1, 2]) {
      await xdotool('key', '2');
      await waitFor(`the pen (${cycle})`, async () => (await activeTool())?.startsWith('Freehand'));
      const overlayName = await focusedName();
      const win = await app.window('main');
      const swatch = await app.eval(
        'main',
        `const r = document.querySelector('#toolbar .toolbar__swatch.color_red').getBoundingClientRect();
         return { x: r.x + r.width / 2, y: r.y + r.height / 2 };`,
      );
      await xdotool('mousemove', String(Math.round(win.x + swatch.x)), String(Math.round(win.y + swatch.y)));
      await xdotool('click', '--repeat', '2', '--delay', '60', '1');
      let chooser = '';
      await waitFor(`the colour chooser to have the keyboard (${cycle})`, async () => {
        chooser = await focusedName();
        return chooser !== overlayName && chooser !== 'under the overlay' && chooser !== '';
      }).catch((error) => assert.fail(`${error.message}; the keyboard is in "${chooser}"`));
      await xdotool('key', 'Escape');
      await waitFor(`the colour chooser to close (${cycle})`, async () => (await xWindows(`^${chooser}$`)).length === 0);
      await waitFor(`the overlay page to have the keyboard again (${cycle})`, () => app.eval('main', 'document.hasFocus()'));
      await xdotool('key', '7');
      await waitFor(`the key 7 to choose the oval (${cycle})`, async () => (await activeTool())?.startsWith('Circle'));
    }
  });
});
