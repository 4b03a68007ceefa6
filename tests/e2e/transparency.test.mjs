// On a composited desktop the overlay must show the desktop through every
// pixel it does not draw on, also after something drawn there goes away.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import os from 'node:os';
import path from 'node:path';
import { mkdtemp, rm } from 'node:fs/promises';
import { App, makeHome, waitFor, xScreenshot, run } from './harness.mjs';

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
    await waitFor('the overlay to be shown', async () => (await app.window('main'))?.visible === true);
    await run('xdotool', ['mousemove', '1500', '900']);
    // Two screenshots alike: nothing is still being painted in the region.
    let shot = 0;
    const screenshot = async () => {
      shot += 1;
      const file = path.join(shots, `shot-${shot}.png`);
      await xScreenshot(file);
      return file;
    };
    let previous = await screenshot();
    const before = await waitFor('a settled screen', async () => {
      const next = await screenshot();
      const settled = (await differingPixels(previous, next)) === 0;
      previous = next;
      return settled ? next : null;
    });

    await run('xdotool', ['mousemove', '400', '400', 'mousedown', '1']);
    for (let i = 0; i <= 30; i++) {
      await run('xdotool', ['mousemove', String(400 + i * 20), String(400 + Math.round(80 * Math.sin(i / 4)))]);
    }
    await run('xdotool', ['mouseup', '1']);
    await run('xdotool', ['mousemove', '1500', '900']);
    await waitFor('the stroke to be on the screen', async () => (await differingPixels(before, await screenshot())) > 100);

    await app.value({ op: 'tray', id: 'clear_desk' });
    // Pixels left behind by a clear stay for good; a slow repaint does not.
    let left = Number.NaN;
    await waitFor('the screen to be as it was before the stroke', async () => {
      left = await differingPixels(before, await screenshot());
      return left === 0;
    }).catch((error) => assert.fail(`${left} pixels differ from before the stroke: ${error.message}`));
  } finally {
    await app.stop();
    compositor.kill();
    await home.dispose();
    await rm(shots, { recursive: true, force: true });
  }
});
