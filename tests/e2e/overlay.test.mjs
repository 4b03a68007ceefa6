// Drawing on the overlay in the real program: a stroke made with the X
// server's pointer shows in an X screenshot, survives hiding and showing the
// overlay, and goes with the tray's Clear Desk.
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { bootedApp, run, waitFor, xScreenshot, xdotool } from './harness.mjs';

// Points on the stroke's path, away from its two ends, and one far from it;
// all of them between the whiteboard's dots (one per 16-px tile, at 8, 8).
const PATH_Y = 540;
const SAMPLES = Array.from({ length: 9 }, (_, i) => [700 + 50 * i, PATH_Y]);
const OFF_PATH = [700, 700];
// The stroke runs well past the last sample, so that every sample lies on its
// straight middle part, away from the rounded end.
const STROKE_END_X = 1800;
// A quick flick, pressed at FLICK_FROM and released at FLICK_TO.
const FLICK_Y = 620;
const FLICK_FROM = 500;
const FLICK_TO = 800;
// The whiteboard's default background colour, #f5faff.
const WHITEBOARD = '245,250,255';

let shots;
let shotCount = 0;

// The colours of the sample points in a fresh screenshot of the whole screen.
async function samplePixels() {
  shotCount += 1;
  const file = path.join(shots, `overlay-${shotCount}.png`);
  const taken = await xScreenshot(file);
  assert.equal(taken.code, 0, taken.stderr);
  // Written as "r,g,b" whatever the PNG's colour type: an all-black screen is
  // saved as a grey image, whose pixels would otherwise read "gray(0)".
  const format = [...SAMPLES, OFF_PATH]
    .map(([x, y]) => ['r', 'g', 'b'].map((c) => `%[fx:round(255*p{${x},${y}}.${c})]`).join(','))
    .join('\\n');
  const read = await run('convert', [file, '-format', format, 'info:']);
  assert.equal(read.code, 0, read.stderr);
  const pixels = read.stdout.split('\n').filter(Boolean);
  return { file, pixels: pixels.slice(0, SAMPLES.length), off: pixels[SAMPLES.length] };
}

// The colours of one screen row from x0 to x1, one "r,g,b" per pixel.
async function rowPixels(y, x0, x1) {
  shotCount += 1;
  const file = path.join(shots, `overlay-${shotCount}.png`);
  const taken = await xScreenshot(file);
  assert.equal(taken.code, 0, taken.stderr);
  const crop = `${x1 - x0 + 1}x1+${x0}+${y}`;
  const read = await run('convert', [file, '-crop', crop, '-depth', '8', 'txt:-']);
  assert.equal(read.code, 0, read.stderr);
  // Lines read "x,y: (r,g,b)  #rrggbb  srgb(...)"; a grey image gives one value.
  const pixels = [];
  for (const line of read.stdout.split('\n')) {
    const match = /^(\d+),\d+: \(([\d.,]+)\)/.exec(line);
    if (match === null) continue;
    const values = match[2].split(',').map((v) => Math.round(Number(v)));
    pixels[Number(match[1])] = (values.length >= 3 ? values.slice(0, 3) : [values[0], values[0], values[0]]).join(',');
  }
  assert.equal(pixels.length, x1 - x0 + 1, read.stdout.slice(0, 200));
  return { file, pixels };
}

function changedCount(a, b) {
  return a.filter((pixel, i) => pixel !== b[i]).length;
}

async function overlayVisible(app) {
  return (await app.window('main'))?.visible === true;
}

describe('drawing on the overlay', () => {
  let booted;
  let app;
  let blank;
  before(async () => {
    shots = await mkdtemp(path.join(os.tmpdir(), 'vellumio-overlay-shots-'));
    booted = await bootedApp();
    app = booted.app;
    await waitFor('the overlay to be shown', () => overlayVisible(app));
    blank = await samplePixels();
  });
  after(async () => {
    await booted?.dispose();
    if (!process.env.VELLUMIO_KEEP_SHOTS) await rm(shots, { recursive: true, force: true });
  });

  test('a stroke drawn with the pointer changes the pixels under its path', async () => {
    const [startX] = SAMPLES[0];
    await xdotool('mousemove', String(startX - 40), String(PATH_Y));
    await xdotool('mousedown', '1');
    for (let x = startX - 20; x <= STROKE_END_X; x += 20) {
      await xdotool('mousemove', String(x), String(PATH_Y));
    }
    await xdotool('mouseup', '1');
    const drawn = await waitFor('the stroke to show', async () => {
      const shot = await samplePixels();
      return changedCount(shot.pixels, blank.pixels) === SAMPLES.length ? shot : null;
    });
    assert.equal(changedCount(drawn.pixels, blank.pixels), SAMPLES.length, drawn.file);
  });

  // Without a compositing manager a transparent window never overwrites the
  // screen, so what the page erases stays visible. The opaque whiteboard
  // behind the drawings makes every repaint show.
  test('the whiteboard shows behind the stroke', async () => {
    assert.equal(await app.value({ op: 'tray', id: 'toggle_whiteboard' }), null);
    // The first frames after the switch may show the board before the
    // drawings are composited over it; wait for a settled frame.
    const board = await waitFor('the whiteboard to show behind the stroke', async () => {
      const shot = await samplePixels();
      return shot.off === WHITEBOARD && !shot.pixels.includes(WHITEBOARD) ? shot : null;
    });
    assert.equal(board.off, WHITEBOARD, board.file);
    assert.equal(changedCount(board.pixels, blank.pixels), SAMPLES.length, board.file);
    assert.equal(board.pixels.includes(WHITEBOARD), false, board.file);
  });

  test('hiding and showing the overlay keeps the stroke', async () => {
    const drawn = await samplePixels();
    assert.equal(await app.value({ op: 'tray', id: 'toggle_app' }), null);
    await waitFor('the overlay to be hidden', async () => !(await overlayVisible(app)));
    const hidden = await waitFor('the screen without the overlay', async () => {
      const shot = await samplePixels();
      return shot.off !== WHITEBOARD ? shot : null;
    });
    assert.equal(changedCount(hidden.pixels, drawn.pixels), SAMPLES.length, hidden.file);
    assert.equal(await app.value({ op: 'tray', id: 'toggle_app' }), null);
    await waitFor('the overlay to be shown', () => overlayVisible(app));
    const shown = await waitFor('the stroke to show again', async () => {
      const shot = await samplePixels();
      return shot.off === WHITEBOARD && changedCount(shot.pixels, drawn.pixels) === 0 ? shot : null;
    });
    assert.deepEqual(shown.pixels, drawn.pixels, shown.file);
  });

  test("the tray's Clear Desk wipes the stroke", async () => {
    assert.equal(await app.value({ op: 'tray', id: 'clear_desk' }), null);
    const cleared = await waitFor('the desk to be clear', async () => {
      const shot = await samplePixels();
      return shot.pixels.every((pixel) => pixel === WHITEBOARD) ? shot : null;
    });
    assert.equal(cleared.off, WHITEBOARD, cleared.file);
    assert.equal(await app.eval('main', 'document.body.dataset.booted'), 'app', 'the same page, not a reload');
  });

  // A fast flick reaches the page as a press, a single move to the far end
  // and the release there: the finished stroke must end where it was released.
  test('a quick straight stroke ends at the release point', async () => {
    const x0 = FLICK_FROM - 60;
    const x1 = FLICK_TO + 60;
    const before = await rowPixels(FLICK_Y, x0, x1);
    // One xdotool run: the moves come too fast for the toolkit to pass them on
    // one by one.
    await xdotool(
      'mousemove', String(FLICK_FROM), String(FLICK_Y),
      'mousedown', '1',
      ...[550, 600, 650, 700, 750, FLICK_TO].flatMap((x) => ['mousemove', String(x), String(FLICK_Y)]),
      'mouseup', '1',
    );
    // The rightmost pixel of the row that the stroke changed.
    let end = null;
    const shot = await waitFor('the stroke to reach its release point', async () => {
      const row = await rowPixels(FLICK_Y, x0, x1);
      const changed = row.pixels.map((pixel, i) => pixel !== before.pixels[i]);
      end = changed.lastIndexOf(true) < 0 ? null : x0 + changed.lastIndexOf(true);
      // Its round end passes the release point by a few px, no more.
      return end !== null && end >= FLICK_TO - 1 && end <= FLICK_TO + 6 ? row : null;
    }, { timeoutMs: 15000 }).catch((error) => {
      throw new Error(`${error.message}; the ink ends at x = ${end}, released at ${FLICK_TO}`);
    });
    const changed = shot.pixels.map((pixel, i) => pixel !== before.pixels[i]);
    // Ink all the way from the press to the release.
    const gaps = changed.slice(FLICK_FROM - x0 + 4, FLICK_TO - x0 - 4).filter((c) => !c).length;
    assert.equal(gaps, 0, shot.file);
  });

  // Selecting a figure hands its own options back to it through the
  // toolbar. That once replaced it by a copy sharing its points: the drag
  // moved the copy, and the redo brought back the older record, whose points
  // had moved with the copy's but whose drawing was the one from before.
  test('a rectangle dragged, undone and redone shows where it was dragged to', async () => {
    const [left, top, right, bottom] = [900, 260, 1100, 420];
    const [dx, dy] = [120, 60];
    const edgeY = (top + bottom) / 2;
    // Whether the screen shows ink on the rectangle's left edge, as drawn and
    // as dragged.
    const edges = async () => {
      const was = await rowPixels(edgeY, left - 3, left + 3);
      const now = await rowPixels(edgeY + dy, left + dx - 3, left + dx + 3);
      const inked = (row) => row.pixels.some((pixel) => pixel !== WHITEBOARD);
      return { was: inked(was), now: inked(now), file: now.file };
    };
    const expect = async (what, wanted) => {
      let seen = null;
      await waitFor(what, async () => {
        seen = await edges();
        return seen.was === wanted.was && seen.now === wanted.now;
      }, { timeoutMs: 15000 }).catch((error) => {
        throw new Error(`${error.message}; ink on the edge as drawn: ${seen?.was}, as dragged: ${seen?.now} (${seen?.file})`);
      });
    };
    await xdotool('key', '6');
    await xdotool(
      'mousemove', String(left), String(top), 'mousedown', '1',
      'mousemove', String((left + right) / 2), String((top + bottom) / 2),
      'mousemove', String(right), String(bottom), 'mouseup', '1',
    );
    await expect('the rectangle to show', { was: true, now: false });
    await xdotool('key', '1');
    await xdotool(
      'mousemove', String(left), String(edgeY), 'mousedown', '1',
      'mousemove', String(left + dx / 2), String(edgeY + dy / 2),
      'mousemove', String(left + dx), String(edgeY + dy), 'mouseup', '1',
    );
    await expect('the rectangle to be dragged', { was: false, now: true });
    // The first Ctrl+Z only drops the selection.
    await xdotool('key', 'ctrl+z');
    await xdotool('key', 'ctrl+z');
    await expect('the rectangle to be undone', { was: false, now: false });
    await xdotool('key', 'ctrl+shift+z');
    await expect('the rectangle to come back where it was dragged', { was: false, now: true });
  });

  // An options edit replaces the selected figure by a copy that shares its
  // points with the version the undo record keeps: the drag moves both, so
  // undone and redone the figure is where it was dragged, in the picture and
  // for the pointer (which finds figures by their points).
  test('a rectangle filled, dragged, undone and redone is where it was dragged to', async () => {
    const [left, top, right, bottom] = [700, 650, 900, 800];
    const [dx, dy] = [200, 100];
    const edgeY = (top + bottom) / 2;
    const at = (moved) => ({ x: left + (moved ? dx : 0), y: edgeY + (moved ? dy : 0) });
    const inked = async ({ x, y }) =>
      (await rowPixels(y, x - 3, x + 3)).pixels.some((pixel) => pixel !== WHITEBOARD);
    const expectEdge = async (what, wanted) => {
      let seen = null;
      await waitFor(what, async () => {
        seen = { was: await inked(at(false)), now: await inked(at(true)) };
        return seen.was === wanted.was && seen.now === wanted.now;
      }, { timeoutMs: 15000 }).catch((error) => {
        throw new Error(`${error.message}; ink on the left edge as drawn: ${seen?.was}, as dragged: ${seen?.now}`);
      });
    };
    // With the select tool the pointer shows "move" over a figure, found by
    // its points.
    const expectCursor = async (what, { x, y }, wanted) => {
      await xdotool('mousemove', String(x), String(y));
      let seen = null;
      await waitFor(what, async () => {
        seen = await app.eval('main', `return [...document.querySelectorAll('canvas')].map((c) => c.style.cursor).find(Boolean) ?? null;`);
        return seen === wanted;
      }, { timeoutMs: 5000 }).catch((error) => {
        throw new Error(`${error.message}; the pointer shows ${seen}`);
      });
    };
    const centreOf = async (selector) => {
      const win = await app.window('main');
      const rect = await app.eval('main', `const r = document.querySelector(${JSON.stringify(selector)})?.getBoundingClientRect();
        return r ? { x: r.x + r.width / 2, y: r.y + r.height / 2 } : null;`);
      assert.ok(rect, `${selector} is shown`);
      return { x: Math.round(win.x + rect.x), y: Math.round(win.y + rect.y) };
    };

    await xdotool('key', '6');
    await xdotool(
      'mousemove', String(left), String(top), 'mousedown', '1',
      'mousemove', String((left + right) / 2), String((top + bottom) / 2),
      'mousemove', String(right), String(bottom), 'mouseup', '1',
    );
    await expectEdge('the rectangle to show', { was: true, now: false });
    // Select it with a click on its edge, then turn its fill on in the
    // rectangle tool's options.
    await xdotool('key', '1');
    await xdotool('mousemove', String(left), String(edgeY), 'click', '1');
    if (!(await app.eval('main', `return document.getElementById('toolbar') !== null;`))) {
      await xdotool('key', 'ctrl+b');
    }
    await waitFor('the toolbar', () => app.eval('main', `return document.getElementById('toolbar') !== null;`));
    const tool = await centreOf('#toolbar [data-anchor="rectangle"]');
    await xdotool('mousemove', String(tool.x), String(tool.y));
    const SHAPE = '#toolbar .toolbar__submenu--shape.is-open';
    await waitFor('the shape options to open and settle', () =>
      app.eval('main', `const p = document.querySelector('${SHAPE}'); return p !== null && p.getAnimations().length === 0;`),
    );
    const fill = await centreOf(`${SHAPE} button[title="Fill"]`);
    await xdotool('mousemove', String(fill.x), String(fill.y), 'click', '1');
    await waitFor('the rectangle to be filled', async () => {
      const inside = await rowPixels((top + bottom) / 2, (left + right) / 2 - 2, (left + right) / 2 + 2);
      return inside.pixels.every((pixel) => pixel !== WHITEBOARD);
    }, { timeoutMs: 15000 });
    // Drag it by its edge.
    await xdotool(
      'mousemove', String(left), String(edgeY), 'mousedown', '1',
      'mousemove', String(left + dx / 2), String(edgeY + dy / 2),
      'mousemove', String(left + dx), String(edgeY + dy), 'mouseup', '1',
    );
    await expectEdge('the rectangle to be dragged', { was: false, now: true });
    await xdotool('key', 'Escape');
    await xdotool('key', 'ctrl+z');
    await expectEdge('the rectangle to be undone', { was: false, now: false });
    await xdotool('key', 'ctrl+shift+z');
    await expectEdge('the rectangle to come back where it was dragged', { was: false, now: true });
    await expectCursor('the pointer to find nothing where it was drawn', at(false), 'crosshair');
    await expectCursor('the pointer to find the rectangle where it was dragged', at(true), 'move');
  });
});
