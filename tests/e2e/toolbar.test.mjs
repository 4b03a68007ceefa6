// The floating toolbar in the real program: its buttons, clicked with the X
// server's pointer, change what the next drag draws; a settings refresh that
// puts it off-screen brings it back; its close button saves and ends the
// program.
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { bootedApp, centreOf, run, waitFor, xdotool } from './harness.mjs';

async function click(app, selector) {
  const { x, y } = await centreOf(app, selector);
  await xdotool('mousemove', String(x), String(y));
  await xdotool('click', '1');
}

async function drag(app, [x0, y0], [x1, y1]) {
  const win = await app.window('main');
  await xdotool('mousemove', String(win.x + x0), String(win.y + y0));
  await xdotool('mousedown', '1');
  for (let i = 1; i <= 10; i += 1) {
    const x = x0 + ((x1 - x0) * i) / 10;
    const y = y0 + ((y1 - y0) * i) / 10;
    await xdotool('mousemove', String(Math.round(win.x + x)), String(Math.round(win.y + y)));
  }
  await xdotool('mouseup', '1');
}

// The colour drawn at a page point on any canvas, as "r,g,b", or null.
function inkAt(app, x, y) {
  return app.eval(
    'main',
    `for (const canvas of [...document.querySelectorAll('canvas')].reverse()) {
       const ratio = canvas.width / window.innerWidth;
       const [r, g, b, a] = canvas.getContext('2d').getImageData(${x} * ratio, ${y} * ratio, 1, 1).data;
       if (a > 0) return [r, g, b].join(',');
     }
     return null;`,
  );
}

// Ink anywhere within 3 px of the point (outlines are antialiased).
async function inkNear(app, x, y) {
  for (const [dx, dy] of [[0, 0], [-2, 0], [2, 0], [0, -2], [0, 2]]) {
    const ink = await inkAt(app, x + dx, y + dy);
    if (ink !== null) return ink;
  }
  return null;
}

const activeTool = (app) =>
  app.eval('main', `return document.querySelector('#toolbar .tools li.active button')?.title ?? null;`);

describe('the floating toolbar', () => {
  let booted;
  let app;
  let settingsFile;
  before(async () => {
    booted = await bootedApp({
      settings: { show_tool_bar: true, tool_bar_x: 40, tool_bar_y: 40, tool_bar_active_tool: 'select' },
    });
    ({ app, settingsFile } = booted);
    await waitFor('the overlay to be shown', async () => (await app.window('main'))?.visible === true);
    await waitFor('the toolbar', () => app.eval('main', `return document.getElementById('toolbar') !== null;`));
    // Without a compositor a show counts as done while the window still waits
    // for its picture of the screen, unmapped and at a default size: clicks
    // go to the overlay once it is on the screen with its full size.
    const win = await app.window('main');
    await waitFor('the overlay on the screen at its full size', () =>
      app.eval('main', `innerWidth === ${win.width} && innerHeight === ${win.height} && document.visibilityState === 'visible'`),
    );
  });
  after(async () => {
    await booted?.dispose();
  });

  test('the pen, rectangle and colour buttons change what the next drag draws', async () => {
    await click(app, '#toolbar button[title^="Freehand"]');
    await waitFor('the pen', async () => (await activeTool(app))?.startsWith('Freehand'));
    await drag(app, [600, 400], [800, 600]);
    await waitFor('the pen stroke', async () => (await inkNear(app, 700, 500)) !== null);

    await click(app, '#toolbar button[title^="Rectangle"]');
    await waitFor('the rectangle tool', async () => (await activeTool(app))?.startsWith('Rectangle'));
    await drag(app, [1000, 400], [1200, 600]);
    await waitFor('the rectangle', async () => (await inkNear(app, 1100, 400)) !== null);
    assert.equal(await inkAt(app, 1100, 500), null, 'a rectangle is an outline, not a stroke across');

    await click(app, '#toolbar .toolbar__swatch.color_red');
    await drag(app, [1300, 400], [1500, 600]);
    await waitFor('the red rectangle', async () => (await inkNear(app, 1400, 400)) === '255,41,86');
  });

  test('the blur behind the toolbar is drawn only where a GPU renders it, and Skia draws on the CPU otherwise', async () => {
    // Without a GPU the engine recomputes the blur on every frame.
    const gpu = existsSync('/dev/dri') && readdirSync('/dev/dri').some((name) => name.startsWith('renderD'));
    const filter = await app.eval('main', `return getComputedStyle(document.querySelector('.toolbar__container')).backdropFilter;`);
    if (gpu) assert.match(filter, /blur\(20px\)/);
    else assert.equal(filter, 'none');
    // WebKit reads its renderer choice from the environment its web process starts with.
    const children = readFileSync(`/proc/${app.child.pid}/task/${app.child.pid}/children`, 'utf8').trim().split(/\s+/);
    const webProcess = children.find((pid) => readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('WebKitWebProcess'));
    assert.ok(webProcess, 'the web process is a child of the program');
    const skiaCpu = readFileSync(`/proc/${webProcess}/environ`, 'utf8').split('\0').includes('WEBKIT_SKIA_ENABLE_CPU_RENDERING=1');
    assert.equal(skiaCpu, !gpu);
  });

  test('a refresh that puts the toolbar off-screen brings it back inside', async () => {
    const stored = await app.invoke('main', 'set_settings', { newSettings: { tool_bar_x: 5000, tool_bar_y: 4000 } });
    assert.equal(stored.ok, true, stored.error);
    // Any command that sends the stored settings to the page refreshes it.
    const refreshed = await app.invoke('main', 'set_toolbar_orientation', { value: 'horizontal' });
    assert.equal(refreshed.ok, true, refreshed.error);
    await waitFor('the toolbar inside the window', () =>
      app.eval(
        'main',
        `const r = document.getElementById('toolbar').getBoundingClientRect();
         return r.left >= 5 && r.top >= 5 && r.right <= window.innerWidth - 5 && r.bottom <= window.innerHeight - 5;`,
      ),
    );
  });

  test('the close button saves the toolbar and ends the program', async () => {
    await click(app, '#toolbar button[title^="Highlighter"]');
    await waitFor('the highlighter', async () => (await activeTool(app))?.startsWith('Highlighter'));
    await click(app, '#toolbar .btn-close');
    const exit = await app.ended('the close button to end the program');
    assert.deepEqual(exit, { code: 0, signal: null });
    const saved = JSON.parse(readFileSync(settingsFile, 'utf8'));
    assert.equal(saved.tool_bar_active_tool, 'highlighter');
  });
});
