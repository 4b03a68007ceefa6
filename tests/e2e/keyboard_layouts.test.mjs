// The overlay's keys on keyboard layouts that do not type Latin letters or
// bare digits, set on the X server as a user would (setxkbmap) and pressed
// with xdotool on the physical keys: Ctrl+Z at Z's place undoes on a Russian
// layout, and the French digit row (which types "&é\"'(" unshifted) chooses
// the tools. The server's layout is put back afterwards for the other suites.
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtemp, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { BINARY, bootedApp, run, waitFor, within, xScreenshot, xdotool } from './harness.mjs';

let shots;
let shotCount = 0;

// Points along a horizontal stroke at `y`, away from its ends.
const samplesAt = (y) => Array.from({ length: 5 }, (_, i) => [500 + 100 * i, y]);

async function pixelsAt(points) {
  shotCount += 1;
  const file = path.join(shots, `layouts-${shotCount}.png`);
  const taken = await xScreenshot(file);
  assert.equal(taken.code, 0, taken.stderr);
  const format = points
    .map(([x, y]) => ['r', 'g', 'b'].map((c) => `%[fx:round(255*p{${x},${y}}.${c})]`).join(','))
    .join('\\n');
  const read = await run('convert', [file, '-format', format, 'info:']);
  assert.equal(read.code, 0, read.stderr);
  return { file, pixels: read.stdout.split('\n').filter(Boolean) };
}

async function setLayout(...args) {
  const done = await run('setxkbmap', args);
  assert.equal(done.code, 0, done.stderr);
}

async function drag(y) {
  await xdotool('mousemove', '400', String(y));
  await xdotool('mousedown', '1');
  for (let x = 420; x <= 1100; x += 40) await xdotool('mousemove', String(x), String(y));
  await xdotool('mouseup', '1');
}

const differing = (a, b) => a.filter((pixel, i) => pixel !== b[i]).length;

describe('keys on other keyboard layouts', () => {
  let booted;
  let app;
  let saved;
  before(async () => {
    const query = await run('setxkbmap', ['-query']);
    assert.equal(query.code, 0, query.stderr);
    const field = (name) => new RegExp(`^${name}:\\s*(\\S+)`, 'm').exec(query.stdout)?.[1];
    saved = ['-layout', field('layout') ?? 'us', '-variant', field('variant') ?? ''];
    shots = await mkdtemp(path.join(os.tmpdir(), 'vellumio-layout-shots-'));
    booted = await bootedApp();
    app = booted.app;
    await waitFor('the overlay to be shown', async () => (await app.window('main'))?.visible === true);
  });
  after(async () => {
    await setLayout(...saved);
    await booted?.dispose();
    if (!process.env.VELLUMIO_KEEP_SHOTS) await rm(shots, { recursive: true, force: true });
  });

  test('Ctrl with the key at Z\'s place undoes a stroke on a Russian layout', async () => {
    await setLayout('-layout', 'ru,us');
    const points = samplesAt(300);
    const blank = await pixelsAt(points);
    await drag(300);
    await waitFor('the stroke to show', async () => {
      const shot = await pixelsAt(points);
      return differing(shot.pixels, blank.pixels) === points.length;
    });
    // Cyrillic_ya is on the Z key of the Russian group, so this presses that key.
    await xdotool('key', 'ctrl+Cyrillic_ya');
    const undone = await waitFor('the stroke to be undone', async () => {
      const shot = await pixelsAt(points);
      return differing(shot.pixels, blank.pixels) === 0 ? shot : null;
    });
    assert.equal(differing(undone.pixels, blank.pixels), 0, undone.file);
  });

  test('the unshifted French digit row chooses the tools', async () => {
    await setLayout('-layout', 'fr');
    const selectLine = samplesAt(450);
    const penLine = samplesAt(600);
    const blank = await pixelsAt([...selectLine, ...penLine]);
    // "&" on the 1 key: the select tool, whose drag draws nothing.
    await xdotool('key', 'ampersand');
    await drag(450);
    // "é" on the 2 key: the pen again.
    await xdotool('key', 'eacute');
    await drag(600);
    const shot = await waitFor('the pen stroke to show', async () => {
      const now = await pixelsAt([...selectLine, ...penLine]);
      return differing(now.pixels.slice(selectLine.length), blank.pixels.slice(selectLine.length)) ===
        penLine.length
        ? now
        : null;
    });
    assert.equal(
      differing(shot.pixels.slice(0, selectLine.length), blank.pixels.slice(0, selectLine.length)),
      0,
      `the drag with the select tool drew nothing: ${shot.file}`,
    );
  });
});

// Whether another X client could grab `accelerator` at the key that types it
// now: false while this program holds that key (the grab is refused).
async function grabbableByOthers(accelerator) {
  const holder = spawn(path.join(path.dirname(BINARY), 'vellumio_key_grab_holder'), [accelerator], {
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  let out = '';
  holder.stdout.on('data', (d) => (out += d));
  const code = await within('the key-grab holder to answer', new Promise((resolve) => holder.on('exit', resolve)));
  return code === 0 && out === 'grabbed\n';
}

describe('the show/hide shortcut on a layout without Latin letters', () => {
  let booted;
  let app;
  let saved;
  before(async () => {
    const query = await run('setxkbmap', ['-query']);
    assert.equal(query.code, 0, query.stderr);
    const field = (name) => new RegExp(`^${name}:\\s*(\\S+)`, 'm').exec(query.stdout)?.[1];
    saved = ['-layout', field('layout') ?? 'us', '-variant', field('variant') ?? ''];
    // Russian alone: no key types a Latin "d".
    await setLayout('-layout', 'ru');
    booted = await bootedApp();
    app = booted.app;
    await waitFor('the overlay to be shown', async () => (await app.window('main'))?.visible === true);
  });
  after(async () => {
    await setLayout(...saved);
    await booted?.dispose();
  });

  const pressUntil = async (keys, visible) => {
    await xdotool('key', '--clearmodifiers', keys);
    await waitFor(`the overlay to be ${visible ? 'shown' : 'hidden'} after ${keys}`, async () => (await app.window('main')).visible === visible);
  };

  test('Ctrl+Shift with the key at D\'s place (typing "в") hides and shows the overlay', async () => {
    // Cyrillic_ve is on the D key of the Russian layout.
    await pressUntil('ctrl+shift+Cyrillic_ve', false);
    await pressUntil('ctrl+shift+Cyrillic_ve', true);
  });

  test('a layout change moves the grab to the key that types d there', async () => {
    // Dvorak types "d" on the US H key; the grab follows it once the program
    // has read the new map, which another client's refused grab shows.
    await setLayout('-layout', 'us', '-variant', 'dvorak');
    await waitFor('the shortcut to be grabbed at Dvorak\'s d', async () => !(await grabbableByOthers('Control+Shift+D')));
    await pressUntil('ctrl+shift+d', false);
    await pressUntil('ctrl+shift+d', true);
  });
});
