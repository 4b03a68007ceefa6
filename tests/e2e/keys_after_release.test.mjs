// The engine queues key presses apart from pointer events, and sends the next
// pointer move only once the page has handled the one before. A page kept
// busy by a stroke's moves (a loaded machine) therefore gets a key pressed
// just after the release before the release itself: the key must still act
// as pressed after the stroke, not be dropped as pressed during it.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { ENGLISH, bootedApp, run, waitFor, xdotool } from './harness.mjs';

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
    // Slow only while the button is down: a slow move before the press would
    // let the key overtake the press itself.
    await app.eval(
      'main',
      `window.__slowMove = (event) => {
         if ((event.buttons & 1) === 0) return;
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

// Shift and AltGr are states: one tapped just after a figure, on a busy page,
// reaches the page with its own release before the figure's release, and must
// not be held once both have come. A stuck Shift draws the next plain
// rectangle square; a stuck AltGr keeps the French digit row from choosing
// tools.
describe('a Shift or AltGr tapped just after a figure, on a busy page, under openbox', () => {
  let booted;
  let app;
  let win;
  let savedLayout;
  const activeTool = () =>
    app.eval('main', "return document.querySelector('#toolbar .tools li.active button')?.title ?? null;");
  // Whether any canvas shows ink within 2 px of the page point.
  const inkNear = (x, y) =>
    app.eval(
      'main',
      `for (const canvas of document.querySelectorAll('canvas')) {
         const ratio = canvas.width / window.innerWidth;
         const data = canvas.getContext('2d').getImageData((${x} - 2) * ratio, (${y} - 2) * ratio, 5 * ratio, 5 * ratio).data;
         for (let i = 3; i < data.length; i += 4) if (data[i] > 0) return true;
       }
       return false;`,
    );
  const chooseTool = async (key, title) => {
    await xdotool('key', key);
    await waitFor(`the key ${key} to choose ${title}`, async () => (await activeTool())?.startsWith(title));
  };
  const drag = async (from, to, { busy = false, then = [] } = {}) => {
    const [x0, y0] = from;
    const [x1, y1] = to;
    const steps = ['mousemove', String(win.x + x0), String(win.y + y0), 'mousedown', '1'];
    for (let i = 1; i <= 10; i++) {
      steps.push('mousemove', String(Math.round(win.x + x0 + ((x1 - x0) * i) / 10)), String(Math.round(win.y + y0 + ((y1 - y0) * i) / 10)));
      if (busy) steps.push('sleep', '0.02');
    }
    steps.push('mouseup', '1');
    if (then.length > 0) steps.push('sleep', '0.05', ...then);
    if (busy) {
      await app.eval(
        'main',
        `window.__slowMove = (event) => {
           if ((event.buttons & 1) === 0) return;
           const start = performance.now();
           while (performance.now() - start < 300) {}
         };
         addEventListener('mousemove', window.__slowMove, true);
         return true;`,
      );
    }
    try {
      await xdotool(...steps);
      // The release has been handled once the figure's far corner is drawn.
      await waitFor(`the figure dragged to ${to} to show`, () => inkNear(x1, y1));
    } finally {
      if (busy) await app.eval('main', `removeEventListener('mousemove', window.__slowMove, true); return true;`);
    }
  };

  before(async () => {
    const query = await run('setxkbmap', ['-query']);
    assert.equal(query.code, 0, query.stderr);
    const field = (name) => new RegExp(`^${name}:\\s*(\\S+)`, 'm').exec(query.stdout)?.[1];
    savedLayout = ['-layout', field('layout') ?? 'us', '-variant', field('variant') ?? ''];
    booted = await bootedApp({
      wm: true,
      env: ENGLISH,
      settings: { show_tool_bar: true, tool_bar_x: 100, tool_bar_y: 100 },
    });
    app = booted.app;
    await waitFor('the overlay page to have the focus', () => app.eval('main', 'document.hasFocus()'));
    win = await app.window('main');
  });
  after(async () => {
    await run('setxkbmap', savedLayout);
    await booted?.dispose();
  });

  test('a Shift tapped after a rectangle leaves the next rectangle as drawn, not square', async () => {
    await chooseTool('6', 'Rectangle');
    await drag([400, 300], [600, 380], { busy: true, then: ['key', 'shift'] });
    // Nor is the rectangle that was finished before the Shift went down.
    assert.equal(await inkNear(500, 380), true, 'the lower side of the rectangle finished before the Shift');
    assert.equal(await inkNear(500, 500), false, 'a square’s lower side, where the late Shift would have put it');
    // 200×80 drawn without Shift: its lower side at 80, not at 200.
    await drag([400, 500], [600, 580]);
    assert.equal(await inkNear(500, 580), true, 'the lower side of the plain rectangle');
    assert.equal(await inkNear(500, 700), false, 'a square’s lower side, where Shift would have put it');
  });

  test('an AltGr tapped after a figure leaves the French digit row choosing tools', async () => {
    await chooseTool('6', 'Rectangle');
    const done = await run('setxkbmap', ['-layout', 'fr']);
    assert.equal(done.code, 0, done.stderr);
    await drag([800, 300], [1000, 380], { busy: true, then: ['key', 'ISO_Level3_Shift'] });
    // "&" is the unshifted 1 key: the select tool.
    await chooseTool('ampersand', 'Select');
  });
});
