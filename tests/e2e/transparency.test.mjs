// On a composited desktop the overlay must show the desktop through every
// pixel it does not draw on, also after something drawn there goes away:
// whether the compositor was there before the program or came after it.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import os from 'node:os';
import path from 'node:path';
import { mkdtemp, rm } from 'node:fs/promises';
import { App, makeHome, waitFor, xScreenshot, run, xdotool } from './harness.mjs';

// A picture under the overlay that is nowhere black (what a transparent
// pixel of the overlay shows when the compositor is missing).
const DESK = { x: 60, y: 40, width: 1800, height: 1000, picture: 'gradient:#3366aa-#aa6633' };
// Where the pointer rests between gestures; the tool mark beside it stays out
// of every region below.
const REST = ['1750', '1000'];
const STROKE_REGION = '640x260+360+300'; // around drawStroke's stroke
const NO_COMPOSITOR = '[Vellumio] no compositor:';
const COMPOSITOR_FOUND = '[Vellumio] compositor found:';

async function differingPixels(a, b, region) {
  const { stderr } = await run('compare', ['-metric', 'AE', '-fuzz', '2%', `${a}[${region}]`, `${b}[${region}]`, 'null:']);
  return Number.parseFloat(stderr);
}

async function pixel(file, x, y) {
  const { stdout } = await run('convert', [file, '-format', `%[fx:int(255*p{${x},${y}}.r)],%[fx:int(255*p{${x},${y}}.g)],%[fx:int(255*p{${x},${y}}.b)]`, 'info:']);
  return stdout.trim().split(',').map(Number);
}

const sameColour = (a, b, tolerance = 0) => a.length === 3 && a.every((v, i) => Math.abs(v - b[i]) <= tolerance);

// xcompmgr names the window that holds the compositing selection, and takes
// the selection right after naming it.
async function compositorUp() {
  const { stdout } = await run('xdotool', ['search', '--name', '^xcompmgr$']);
  return stdout.trim() !== '';
}

async function drawStroke() {
  await xdotool('mousemove', '400', '400', 'mousedown', '1');
  for (let i = 0; i <= 30; i++) {
    await xdotool('mousemove', String(400 + i * 20), String(400 + Math.round(80 * Math.sin(i / 4))));
  }
  await xdotool('mouseup', '1');
  await xdotool('mousemove', ...REST);
}

// Moves the pointer back and forth over a short line with the button held,
// until `stop` is set; the trail of a laser or an eraser stays on screen
// while this runs.
function wiggle(x0, y0, stop) {
  return (async () => {
    for (let i = 0; !stop.done; i++) {
      await xdotool('mousemove', String(x0 + (i % 20) * 15), String(y0 + Math.round(40 * Math.sin(i / 3))));
    }
  })();
}

// One program on a composited desktop, with a picture under it.
class Session {
  constructor({ late }) {
    this.late = late;
    this.shot = 0;
    this.tool = '2'; // the pen is in hand at start
  }

  async open() {
    this.shots = await mkdtemp(path.join(os.tmpdir(), 'vellumio-shots-'));
    // Also keeps a client connected: Xvfb resets the screen when the last one leaves.
    this.picture = spawn('display', ['-geometry', `+${DESK.x}+${DESK.y}`, '-size', `${DESK.width}x${DESK.height}`, DESK.picture], { stdio: 'ignore' });
    await xdotool('mousemove', ...REST);
    await waitFor('the desktop picture', async () => !sameColour(await pixel(await this.screenshot(), 960, 540), [0, 0, 0], 8));
    if (!this.late) await this.startCompositor();
    this.home = await makeHome();
    this.app = await new App(this.home).connect();
    await this.app.waitForBoot('main', 'app');
    await waitFor('the overlay to be shown', async () => (await this.app.window('main'))?.visible === true);
    if (this.late) {
      await waitFor('the program to see no compositor', async () => this.app.stderr.includes(NO_COMPOSITOR));
      await this.startCompositor();
      await waitFor('the program to see the compositor', async () => this.app.stderr.includes(COMPOSITOR_FOUND));
    } else {
      assert.ok(!this.app.stderr.includes(NO_COMPOSITOR), `the program started without the compositor:\n${this.app.stderr}`);
    }
    return this;
  }

  async startCompositor() {
    // A root picture named by a client that has gone points at a freed id
    // that another client may reuse for something else: xcompmgr then never
    // paints the root, and the screen keeps whatever was last drawn.
    await run('xprop', ['-root', '-remove', '_XSETROOT_ID']);
    await run('xprop', ['-root', '-remove', '_XROOTPMAP_ID']);
    this.compositor = spawn('xcompmgr', [], { stdio: 'ignore' });
    await waitFor('the compositor', compositorUp);
  }

  async close() {
    await this.app?.stop();
    this.compositor?.kill();
    this.picture?.kill();
    await this.home?.dispose();
    if (this.shots) await rm(this.shots, { recursive: true, force: true });
  }

  async screenshot() {
    this.shot += 1;
    const file = path.join(this.shots, `shot-${this.shot}.png`);
    assert.equal((await xScreenshot(file)).code, 0);
    return file;
  }

  // Two screenshots alike in `region`: nothing is still being painted there.
  async settled(region) {
    let previous = await this.screenshot();
    return waitFor('a settled screen', async () => {
      const next = await this.screenshot();
      const same = (await differingPixels(previous, next, region)) === 0;
      previous = next;
      return same ? next : null;
    });
  }

  // A clean overlay, the pointer at rest, and the screen as it is then.
  async cleanScreen(region) {
    await xdotool('key', '--clearmodifiers', 'ctrl+l');
    await xdotool('mousemove', ...REST);
    return this.settled(region);
  }

  async inkShown(what, before, region) {
    await waitFor(what, async () => (await differingPixels(before, await this.screenshot(), region)) > 100);
  }

  // Pixels left behind stay for good; a slow repaint does not.
  async expectScreen(what, before, region) {
    let left = Number.NaN;
    await waitFor(what, async () => {
      left = await differingPixels(before, await this.screenshot(), region);
      return left === 0;
    }).catch((error) => assert.fail(`${left} pixels differ in ${region}: ${error.message}\n${this.app.stderr}`));
  }

  // The key and the pointer reach the page by different ways: the tool mark
  // beside the pointer shows when the tool is in hand.
  async choose(key) {
    if (this.tool === key) return;
    const mark = () => this.app.eval('main', "document.getElementById('cute_cursor')?.innerHTML ?? ''");
    const previous = await mark();
    await xdotool('key', key);
    await waitFor(`the tool of key ${key} in hand`, async () => (await mark()) !== previous);
    this.tool = key;
  }
}

const CASES = [
  {
    name: 'a cleared stroke leaves no trace',
    async run(s) {
      await s.choose('2');
      const before = await s.cleanScreen(STROKE_REGION);
      await drawStroke();
      await s.inkShown('the stroke on the screen', before, STROKE_REGION);
      await s.app.value({ op: 'tray', id: 'clear_desk' });
      await s.expectScreen('the screen as it was before the stroke', before, STROKE_REGION);
    },
  },
  ...[
    { tool: 'laser', key: '9', region: '500x200+500+350' },
    { tool: 'eraser', key: '0', region: '500x200+500+650' },
  ].map(({ tool, key, region }) => ({
    name: `the ${tool}'s trail goes away without a trace`,
    async run(s) {
      await s.choose(key);
      const before = await s.cleanScreen(region);
      const [x, y] = region.split('+').slice(1).map(Number);
      await xdotool('mousemove', String(x + 100), String(y + 100), 'mousedown', '1');
      const stop = { done: false };
      const moving = wiggle(x + 100, y + 100, stop);
      try {
        await s.inkShown(`the ${tool}'s trail on the screen`, before, region);
      } finally {
        stop.done = true;
        await moving;
      }
      await xdotool('mouseup', '1');
      await xdotool('mousemove', ...REST);
      await s.expectScreen(`the ${tool}'s trail gone`, before, region);
    },
  })),
  {
    // A repaint of a small part of the page (a popover under the toolbar)
    // must not blank the rest of the window until the next repaint there.
    name: 'ink stays on the screen while the toolbar opens a popover',
    async run(s) {
      await s.choose('2');
      const before = await s.cleanScreen(STROKE_REGION);
      await drawStroke();
      await s.inkShown('the stroke on the screen', before, STROKE_REGION);
      const win = await s.app.window('main');
      const arrow = await s.app.eval(
        'main',
        `const r = document.querySelector('#toolbar button[title^="Arrow"]')?.getBoundingClientRect();
         return r ? { x: r.x + r.width / 2, y: r.y + r.height / 2 } : null;`,
      );
      assert.ok(arrow, 'the toolbar shows its arrow button');
      await xdotool('mousemove', String(Math.round(win.x + arrow.x)), String(Math.round(win.y + arrow.y)));
      await waitFor('the arrow popover', () => s.app.eval('main', "document.querySelector('.toolbar__submenu.is-open') !== null"));
      const shown = await s.settled(STROKE_REGION);
      assert.ok((await differingPixels(before, shown, STROKE_REGION)) > 100, 'the stroke went off the screen when the popover opened');
      await xdotool('mousemove', ...REST);
      await s.cleanScreen(STROKE_REGION);
    },
  },
  {
    name: 'a shape preview made smaller before release leaves nothing where it was larger',
    async run(s) {
      // Inside the large rectangle, away from the final one and its handles.
      const region = '400x260+850+600';
      await s.choose('6');
      const before = await s.cleanScreen(region);
      await xdotool('mousemove', '500', '400', 'mousedown', '1');
      for (let i = 1; i <= 20; i++) await xdotool('mousemove', String(500 + i * 40), String(400 + i * 25));
      await s.inkShown('the large preview on the screen', before, '1000x600+450+350');
      for (let i = 1; i <= 20; i++) await xdotool('mousemove', String(1300 - i * 30), String(900 - i * 17));
      await xdotool('mouseup', '1');
      await xdotool('mousemove', ...REST);
      await s.expectScreen('nothing outside the final rectangle', before, region);
    },
  },
  {
    name: 'a growing highlighter stroke keeps its colour over the desktop',
    async run(s) {
      await s.choose('3');
      const sample = [470, 800];
      const at = async () => pixel(await s.screenshot(), ...sample);
      const steady = async (what) => {
        let previous = await at();
        return waitFor(what, async () => {
          const next = await at();
          const same = sameColour(previous, next);
          previous = next;
          return same ? next : null;
        });
      };
      await s.cleanScreen('400x200+300+700');
      const desk = await at();
      await xdotool('mousemove', '300', '800', 'mousedown', '1');
      for (let x = 310; x <= 640; x += 10) await xdotool('mousemove', String(x), '800');
      await waitFor('the highlighter on the screen', async () => !sameColour(await at(), desk, 8));
      const early = await steady('the early stroke painted');
      // Along, down and back: the tiles under the sampled point are repainted
      // many times, with the stroke beside it, never over it.
      for (let x = 650; x <= 900; x += 5) await xdotool('mousemove', String(x), String(800 + Math.round(20 * Math.sin(x / 20))));
      for (let y = 805; y <= 900; y += 5) await xdotool('mousemove', '900', String(y));
      for (let x = 895; x >= 300; x -= 5) await xdotool('mousemove', String(x), '900');
      const late = await steady('the grown stroke painted');
      await xdotool('mouseup', '1');
      await xdotool('mousemove', ...REST);
      assert.ok(sameColour(early, late, 3), `the highlighter's colour changed from ${early} to ${late} as it grew`);
      await s.cleanScreen('400x200+300+700');
    },
  },
];

for (const late of [false, true]) {
  describe(late ? 'a compositor started after the program' : 'a compositor running before the program', () => {
    const session = new Session({ late });
    before(() => session.open());
    after(() => session.close());
    for (const { name, run: runCase } of CASES) test(name, () => runCase(session));
  });
}
