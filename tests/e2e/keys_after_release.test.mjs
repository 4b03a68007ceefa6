// The engine queues key presses apart from pointer events, and sends the next
// pointer move only once the page has handled the one before. A page kept
// busy by a stroke's moves (a loaded machine) therefore gets a key pressed
// just after the release before the release itself: the key must still act
// as pressed after the stroke, not be dropped as pressed during it.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { ENGLISH, bootedApp, waitFor, xdotool } from './harness.mjs';

describe('a tool key pressed just after a stroke, on a busy page, under openbox', () => {
  let booted;
  let app;
  const activeTool = () =>
    app.eval('main', "return document.querySelector('#toolbar .tools li.active button')?.title ?? null;");

  before(async () => {
    booted = await bootedApp({
      wm: true,
      env: ENGLISH,
      settings: { show_tool_bar: true, tool_bar_x: 100, tool_bar_y: 100 },
    });
    app = booted.app;
    await waitFor('the overlay page to have the focus', () => app.eval('main', 'document.hasFocus()'));
  });
  after(async () => {
    await booted?.dispose();
  });

  test('chooses the tool once the release arrives', async () => {
    await xdotool('key', '2');
    await waitFor('the pen', async () => (await activeTool())?.startsWith('Freehand'));
    await app.eval(
      'main',
      `window.__slowMove = () => {
         const start = performance.now();
         while (performance.now() - start < 300) {}
       };
       addEventListener('mousemove', window.__slowMove, true);
       return true;`,
    );
    try {
      const win = await app.window('main');
      const x = Math.round(win.x + win.width / 2);
      const y = Math.round(win.y + win.height / 2);
      const stroke = ['mousemove', String(x), String(y), 'mousedown', '1'];
      for (let i = 1; i <= 20; i++) {
        stroke.push('mousemove', String(x + i * 8), String(y + (i % 4) * 6), 'sleep', '0.02');
      }
      // One call: the release and the key leave together, 50 ms apart, as
      // from a quick hand; the page still handles a move.
      await xdotool(...stroke, 'mouseup', '1', 'sleep', '0.05', 'key', '7');
      await waitFor('the key 7 to choose the oval', async () => (await activeTool())?.startsWith('Circle'));
    } finally {
      await app.eval('main', `removeEventListener('mousemove', window.__slowMove, true); return true;`);
    }
    assert.ok((await activeTool())?.startsWith('Circle'));
  });
});
