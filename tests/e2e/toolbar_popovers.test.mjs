// Every option popover of the toolbar, in each of its four layouts and at each
// edge of the screen: the toolbar is dragged there by its grip with the X
// server's pointer, the layout changed with Ctrl+Space, and each popover
// opened by resting the pointer on its tool. Its rows must lie inside its box
// and the box on the screen (a style meant for another layout once held the
// wheel's popover at 48 px while its wrapped rows were 132 px tall).
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { bootedApp, centreOf, waitFor, xdotool } from './harness.mjs';

const LAYOUTS = ['horizontal', 'vertical', 'panel', 'wheel'];
const EDGES = ['top', 'bottom', 'left', 'right'];
// The tools each popover is opened from, by popover.
const ANCHORS = { text: 'text', arrow: 'arrow', line: 'line', shape: 'rectangle', rainbow: 'rainbow' };

// The grip of the bar, column and card layouts, and the wheel hub's top strip.
const GRIP = '#toolbar .toolbar__brand, #toolbar .toolbar__wheel-hub-top';

const toolbarRect = (app) =>
  app.eval('main', `const r = document.getElementById('toolbar').getBoundingClientRect();
    return { x: r.x, y: r.y, right: r.right, bottom: r.bottom, classes: document.getElementById('toolbar').className };`);

// Drags the toolbar by its grip towards `to` (screen pixels), as
// toolbar_pointer.test.mjs does: the press lands once the page sees the
// pointer on the grip, then twelve steps and the release.
async function dragGrip(app, to) {
  let grip = await centreOf(app, GRIP);
  const first = grip;
  let nudge = -1;
  await waitFor('the pointer on the grip', async () => {
    nudge = -nudge;
    await xdotool('mousemove', String(grip.x + nudge), String(grip.y));
    if (await app.eval('main', `document.querySelector(${JSON.stringify(GRIP)}).matches(':hover')`)) return true;
    grip = await centreOf(app, GRIP);
    return false;
  }).catch((error) => {
    throw new Error(`${error.message}; the grip was first at ${JSON.stringify(first)}, last at ${JSON.stringify(grip)}`);
  });
  await xdotool('mousedown', '1');
  for (let i = 1; i <= 12; i += 1) {
    const x = grip.x + Math.round(((to.x - grip.x) * i) / 12);
    const y = grip.y + Math.round(((to.y - grip.y) * i) / 12);
    await xdotool('mousemove', String(x), String(y));
  }
  await xdotool('mouseup', '1');
}

// Where the open popover's box, its rows and the window are, in page pixels.
const MEASURE_OPEN = (key) => `
  const box = document.querySelector('#toolbar .toolbar__submenu--${key}.is-open');
  if (box === null || box.getAnimations().length > 0) return null;
  const rect = (e) => { const r = e.getBoundingClientRect();
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom }; };
  const content = box.querySelector('.toolbar__submenu-content');
  // Items a layout does not show (the wheel hides the separators) have no box.
  const shown = [...content.children].filter((e) => e.getClientRects().length > 0);
  return { box: rect(box), rows: shown.map(rect),
           window: { width: innerWidth, height: innerHeight } };`;

function outside(inner, outer, slack = 0.5) {
  return (
    inner.left < outer.left - slack ||
    inner.top < outer.top - slack ||
    inner.right > outer.right + slack ||
    inner.bottom > outer.bottom + slack
  );
}

describe('the toolbar popovers at the edges of the screen', () => {
  let booted;
  let app;
  let win;
  before(async () => {
    booted = await bootedApp({
      wm: true,
      settings: {
        show_tool_bar: true,
        tool_bar_x: 300,
        tool_bar_y: 300,
        magnetic_border: false,
        toolbar_orientation: 'horizontal',
      },
    });
    app = booted.app;
    await waitFor('the overlay to be shown', async () => (await app.window('main'))?.visible === true);
    await waitFor('the toolbar', () => app.eval('main', `document.getElementById('toolbar') !== null`));
    win = await app.window('main');
    await waitFor('the overlay on the screen at its full size', () =>
      app.eval('main', `innerWidth === ${win.width} && innerHeight === ${win.height} && document.visibilityState === 'visible'`),
    );
  });
  after(async () => {
    await booted?.dispose();
  });

  test('each layout at each edge opens each popover with its rows inside its box and on the screen', async () => {
    const faults = [];
    for (const [i, layout] of LAYOUTS.entries()) {
      if (i > 0) await xdotool('key', 'ctrl+space');
      await waitFor(`the ${layout} layout`, () =>
        app.eval('main', `document.getElementById('toolbar').classList.contains('orient-${layout}')`),
      );
      for (const edge of EDGES) {
        const to = {
          top: { x: win.x + win.width / 2, y: win.y },
          bottom: { x: win.x + win.width / 2, y: win.y + win.height - 1 },
          left: { x: win.x, y: win.y + win.height / 2 },
          right: { x: win.x + win.width - 1, y: win.y + win.height / 2 },
        }[edge];
        const away = {
          top: { x: win.x + win.width / 2, y: win.y + win.height - 40 },
          bottom: { x: win.x + win.width / 2, y: win.y + 40 },
          left: { x: win.x + win.width - 40, y: win.y + win.height / 2 },
          right: { x: win.x + 40, y: win.y + win.height / 2 },
        }[edge];
        await dragGrip(app, to);
        // Without the magnetic border a drop near an edge lands 5 px from it.
        let seenAt = null;
        const placed = await waitFor(`the ${layout} toolbar at the ${edge} edge`, async () => {
          const t = await toolbarRect(app);
          seenAt = t;
          const gap = { top: t.y, bottom: win.height - t.bottom, left: t.x, right: win.width - t.right }[edge];
          return Math.abs(gap - 5) <= 1 ? t : null;
        }, { timeoutMs: 10000 }).catch((error) => {
          throw new Error(`${error.message}; the toolbar is at ${JSON.stringify(seenAt)}`);
        });
        for (const [key, anchor] of Object.entries(ANCHORS)) {
          const where = `${layout} at the ${edge} edge (${placed.classes}), ${key} popover`;
          const tool = await centreOf(app, `#toolbar [data-anchor="${anchor}"]`);
          await xdotool('mousemove', String(tool.x), String(tool.y));
          // A pointer that came to rest while a closing popover or the
          // toolbar's own move still lay under it can leave the page without
          // a hover on the tool until it moves again, as a hand on the mouse
          // always does; a tool that has the hover and no popover still fails.
          let nudge = 1;
          const seen = await waitFor(`the ${where} to open by the pointer resting on its tool`, async () => {
            const open = await app.eval('main', MEASURE_OPEN(key));
            if (open) return open;
            const hovered = await app.eval('main', `document.querySelector('#toolbar [data-anchor="${anchor}"]').matches(':hover')`);
            if (!hovered) {
              nudge = -nudge;
              await xdotool('mousemove', String(tool.x + nudge), String(tool.y));
            }
            return null;
          });
          seen.rows.forEach((row, n) => {
            if (outside(row, seen.box)) faults.push(`${where}: row item ${n} ${JSON.stringify(row)} outside the box ${JSON.stringify(seen.box)}`);
          });
          const screen = { left: 0, top: 0, right: seen.window.width, bottom: seen.window.height };
          if (outside(seen.box, screen)) faults.push(`${where}: the box ${JSON.stringify(seen.box)} off the screen`);
          // A right-click on the tool closes it at once; closing, it takes no
          // pointer input, so the next tool is reached even where it lies
          // beneath. Where the popover had to cover its own tool to stay on
          // the screen, the pointer leaves for the far side of the screen.
          const toolOnTop = await app.eval('main', `const a = document.querySelector('#toolbar [data-anchor="${anchor}"]');
            const r = a.getBoundingClientRect();
            return a.contains(document.elementFromPoint(r.x + r.width / 2, r.y + r.height / 2));`);
          if (toolOnTop) {
            await xdotool('click', '3');
          } else {
            await xdotool('mousemove', String(away.x), String(away.y));
          }
          await waitFor(`the ${where} to close`, () =>
            app.eval('main', `document.querySelector('#toolbar .toolbar__submenu--${key}.is-open') === null`),
          );
        }
      }
    }
    assert.deepEqual(faults, []);
  });
});
