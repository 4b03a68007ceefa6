// On a composited desktop the overlay must show the desktop through every
// pixel it does not draw on, also after something drawn there goes away.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import os from 'node:os';
import path from 'node:path';
import { mkdtemp, rm } from 'node:fs/promises';
import { App, makeHome, sleep, xScreenshot, run } from './harness.mjs';

const REGION = '640x260+360+300'; // around the stroke drawn below

async function differingPixels(a, b) {
  const { stderr } = await run('compare', ['-metric', 'AE', '-fuzz', '2%', `${a}[${REGION}]`, `${b}[${REGION}]`, 'null:']);
  return Number.parseFloat(stderr);
}

test('a cleared stroke leaves no trace on a composited screen', async () => {
  const compositor = spawn('xcompmgr', [], { stdio: 'ignore' });
  const home = await makeHome();
  const shots = await mkdtemp(path.join(os.tmpdir(), 'vellumio-shots-'));
  const app = await new App(home).connect();
  try {
    await app.waitForBoot('main', 'app');
    await run('xdotool', ['mousemove', '1500', '900']);
    await sleep(500);
    const before = path.join(shots, 'before.png');
    await xScreenshot(before);

    await run('xdotool', ['mousemove', '400', '400', 'mousedown', '1']);
    for (let i = 0; i <= 30; i++) {
      await run('xdotool', ['mousemove', String(400 + i * 20), String(400 + Math.round(80 * Math.sin(i / 4)))]);
    }
    await run('xdotool', ['mouseup', '1']);
    await run('xdotool', ['mousemove', '1500', '900']);
    await sleep(500);
    const drawn = path.join(shots, 'drawn.png');
    await xScreenshot(drawn);
    assert.ok((await differingPixels(before, drawn)) > 100, 'the stroke is on the screen');

    await app.value({ op: 'tray', id: 'clear_desk' });
    await sleep(500);
    const cleared = path.join(shots, 'cleared.png');
    await xScreenshot(cleared);
    assert.equal(await differingPixels(before, cleared), 0, 'the screen is as it was before the stroke');
  } finally {
    await app.stop();
    compositor.kill();
    await home.dispose();
    await rm(shots, { recursive: true, force: true });
  }
});
