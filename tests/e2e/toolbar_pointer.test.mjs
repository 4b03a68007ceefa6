// The toolbar under the X server's own pointer, with a window manager: a drag
// of its grip leaves no text selection over the page, and a right-click opens
// a tool's options, which stay while the pointer rests.
import { test, describe, before, after } from 'node:test';
import { readFile } from 'node:fs/promises';
import assert from 'node:assert/strict';
import { bootedApp, centreOf, sleep, waitFor, xdotool } from './harness.mjs';

const LINE_POPOVER_OPEN = `document.querySelector('#toolbar .toolbar__submenu--line.is-open') !== null`;

describe('the toolbar under the pointer', () => {
  let booted;
  let app;
  before(async () => {
    booted = await bootedApp({
      wm: true,
      settings: { show_tool_bar: true, tool_bar_x: 300, tool_bar_y: 300, magnetic_border: false },
    });
    app = booted.app;
    await waitFor('the overlay to be shown', async () => (await app.window('main'))?.visible === true);
    await waitFor('the toolbar', () => app.eval('main', `document.getElementById('toolbar') !== null`));
    // Without a compositor the page first lays out in a smaller, unmapped
    // window; places are measured once it is on the screen at its full size.
    const win = await app.window('main');
    await waitFor('the overlay on the screen at its full size', () =>
      app.eval('main', `innerWidth === ${win.width} && innerHeight === ${win.height} && document.visibilityState === 'visible'`),
    );
  });
  after(async () => {
    await booted?.dispose();
  });

  test('dragging the toolbar by its grip selects nothing on the page', async () => {
    // The page cancels a selection that starts in unselectable content, but a
    // drag by the grip is not to try to start one at all (one that starts over
    // content the guard lets through would follow the pointer): count them.
    await app.eval('main', `window.selectStartsSeen = 0;
      document.addEventListener('selectstart', () => { window.selectStartsSeen += 1; }, true);
      return true;`);
    // Several drags: the selection started only by some of them.
    for (let drag = 0; drag < 4; drag += 1) {
      const grip = await centreOf(app, '#toolbar .toolbar__brand');
      const before = await app.eval('main', `document.getElementById('toolbar').getBoundingClientRect().x`);
      const dx = drag % 2 === 0 ? 240 : -240;
      // The press must land on the grip: first wait until the page sees the
      // pointer there (a press sent before the motion reaches it starts nothing).
      // The last drag left the pointer on the grip's centre, so each move goes
      // one pixel either side of it, and without --sync: xdotool's --sync
      // waits about 15 s for a move that leaves the pointer where it was.
      let nudge = -1;
      await waitFor('the pointer on the grip', async () => {
        nudge = -nudge;
        await xdotool('mousemove', String(grip.x + nudge), String(grip.y));
        return app.eval('main', `document.querySelector('#toolbar .toolbar__brand').matches(':hover')`);
      });
      await xdotool('mousedown', '1');
      for (let i = 1; i <= 12; i += 1) {
        await xdotool('mousemove', String(grip.x + Math.round((dx * i) / 12)), String(grip.y + 3 * i));
      }
      await xdotool('mouseup', '1');
      await waitFor('the toolbar to follow the drag', async () => {
        const x = await app.eval('main', `document.getElementById('toolbar').getBoundingClientRect().x`);
        return Math.abs(x - before - dx) <= 2;
      });
      const selection = await app.eval('main', `const s = getSelection();
        return { type: s.type, text: s.toString(), in: String(s.anchorNode?.parentElement?.className ?? '') };`);
      assert.notEqual(selection.type, 'Range', `drag ${drag + 1}: ${JSON.stringify(selection)}`);
      assert.equal(selection.text, '', `drag ${drag + 1}`);
    }
    assert.equal(await app.eval('main', 'window.selectStartsSeen'), 0, 'selections the drags tried to start');
  });

  test("a right-click on the line tool opens its options, which stay while the pointer rests", async () => {
    const line = await centreOf(app, '#toolbar [data-anchor="line"]');
    // Resting on the tool opens its options and a right-click closes them, so
    // the right-click below comes with the pointer at rest and none pending.
    // (While the options slide in they lie over the tool and take its clicks.)
    await xdotool('mousemove', String(line.x), String(line.y));
    await waitFor('the options to open by hover and settle', () =>
      app.eval('main', `${LINE_POPOVER_OPEN} && document.querySelector('.toolbar__submenu--line').getAnimations().length === 0`),
    );
    await xdotool('click', '3');
    await waitFor('a right-click to close them', () =>
      app.eval('main', `document.querySelector('#toolbar .toolbar__submenu--line') === null`),
    );
    await xdotool('click', '3');
    await waitFor('a right-click to open them', () => app.eval('main', LINE_POPOVER_OPEN));
    // They close only when the pointer leaves or another submenu opens: with
    // the pointer still, they are there all through a second, and after it.
    const deadline = Date.now() + 1000;
    while (Date.now() < deadline) {
      assert.equal(await app.eval('main', LINE_POPOVER_OPEN), true, 'the line options are still open');
      await sleep(50);
    }
    assert.equal(await app.eval('main', LINE_POPOVER_OPEN), true);
  });

  test('Ctrl+Space pressed during a drag keeps the place where the toolbar is dropped', async () => {
    // The key asks the program for the stored settings back, and those carry
    // the place stored at the key. The drag goes on: the refresh, arriving
    // after the drop, once put the toolbar back where the key was pressed.
    await app.eval('main', `window.orientationRefreshes = [];
      await window.__VELLUMIO__.listen('refresh_settings', (e) => { window.orientationRefreshes.push(e.payload.toolbar_orientation); });
      return true;`);
    const grip = await centreOf(app, '#toolbar .toolbar__brand');
    const before = await app.eval('main', `document.getElementById('toolbar').getBoundingClientRect().x`);
    const dx = 300;
    let nudge = -1;
    await waitFor('the pointer on the grip', async () => {
      nudge = -nudge;
      await xdotool('mousemove', String(grip.x + nudge), String(grip.y));
      return app.eval('main', `document.querySelector('#toolbar .toolbar__brand').matches(':hover')`);
    });
    await xdotool('mousedown', '1');
    for (let i = 1; i <= 6; i += 1) {
      await xdotool('mousemove', String(grip.x + 25 * i), String(grip.y));
    }
    await xdotool('key', 'ctrl+space');
    await xdotool('mousemove', String(grip.x + dx), String(grip.y));
    await xdotool('mouseup', '1');
    await waitFor('the refresh that the key asked for', () =>
      app.eval('main', `window.orientationRefreshes.includes('vertical')`),
    );
    let seen = null;
    await waitFor('the toolbar where it was dropped, and its place stored', async () => {
      const x = await app.eval('main', `document.getElementById('toolbar').getBoundingClientRect().x`);
      const stored = JSON.parse(await readFile(booted.settingsFile, 'utf8'));
      seen = { x, stored: [stored.tool_bar_x, stored.toolbar_orientation] };
      return Math.abs(x - before - dx) <= 2 && Math.abs(stored.tool_bar_x - before - dx) <= 2 && stored.toolbar_orientation === 'vertical';
    }, { timeoutMs: 10000 }).catch((error) => {
      throw new Error(`${error.message}; dropped at x ${before + dx}, seen ${JSON.stringify(seen)}`);
    });
  });
});
