// Keyboard focus of the overlay after it hid itself with Escape Escape: shown
// again by the system-wide shortcut or the tray, the very first key pressed
// reaches the page. Run without a window manager and under openbox, whose
// focus rules differ.
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { App, makeHome, waitFor, run, xdotool, startOpenbox } from './harness.mjs';

// The markup of the cursor decoration, which draws the active tool's icon.
function toolGlyph(app) {
  return app.eval('main', 'document.getElementById("cute_cursor").innerHTML');
}

async function overlayVisible(app) {
  return (await app.window('main'))?.visible === true;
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
    let wm;
    let home;
    let app;
    let nextKey = 0;
    before(async () => {
      if (windowManager) wm = await startOpenbox();
      home = await makeHome();
      app = await new App(home).connect();
      await app.waitForBoot('main', 'app');
      await waitFor('the overlay page to have the focus', () => app.eval('main', 'document.hasFocus()'));
    });
    after(async () => {
      await app?.stop();
      await home?.dispose();
      await wm?.stop();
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
  });
}
