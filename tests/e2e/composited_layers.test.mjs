// On a composited desktop the engine blends every composited layer of the
// overlay again on each frame, and without a GPU that blending is most of
// what a drawn stroke costs: a full-screen layer doubles it. The overlay
// page is meant to be one layer (the page's own) while a stroke is drawn,
// whatever was shown or used before.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { ENGLISH, bootedApp, run, waitFor, xdotool } from './harness.mjs';
import { freePort, inspectPage } from './inspector.mjs';

const APP_URL = 'vellumio://localhost/app.html';

async function compositorUp() {
  const { stdout } = await run('xdotool', ['search', '--name', '^xcompmgr$']);
  return stdout.trim() !== '';
}

describe('the overlay composites one layer while a stroke is drawn', () => {
  let compositor;
  let booted;
  let page;

  before(async () => {
    await run('xprop', ['-root', '-remove', '_XSETROOT_ID']);
    await run('xprop', ['-root', '-remove', '_XROOTPMAP_ID']);
    compositor = spawn('xcompmgr', [], { stdio: 'ignore' });
    await waitFor('the compositor', compositorUp);
    const port = await freePort();
    booted = await bootedApp({ wm: true, env: { ...ENGLISH, WEBKIT_INSPECTOR_HTTP_SERVER: `127.0.0.1:${port}` } });
    await waitFor('the overlay to be shown', async () => (await booted.app.window('main'))?.visible === true);
    page = await inspectPage(port, APP_URL);
  });

  after(async () => {
    page?.close();
    await booted?.dispose();
    compositor?.kill();
  });

  // Draws with the button held at `y` and answers the layers seen before
  // the button is released.
  async function layersWhileDrawing(y) {
    await xdotool('mousemove', '300', String(y), 'mousedown', '1');
    for (let i = 1; i <= 12; i += 1) await xdotool('mousemove', String(300 + i * 25), String(y + (i % 3) * 10));
    try {
      return await page.compositedLayers();
    } finally {
      await xdotool('mouseup', '1');
    }
  }

  const onlyThePage = (layers) => {
    assert.ok(layers.some((layer) => layer.reasons.includes('root')), `no layer of the page's own:\n${JSON.stringify(layers)}`);
    assert.deepEqual(
      layers.filter((layer) => !layer.reasons.includes('root')),
      [],
      `layers beside the page's own:\n${JSON.stringify(layers, null, 1)}`,
    );
  };

  // In turn, on one overlay: each step leaves what it showed mounted.
  const steps = [
    ['at start, with the drawing border, the toolbar and the tool mark', async () => {}],
    [
      'once the laser has left a ripple',
      async () => {
        await xdotool('key', '9');
        await xdotool('mousemove', '900', '700', 'click', '1');
        await waitFor('the ripple layer', () => booted.app.eval('main', "document.getElementById('ripple-wrapper') !== null"));
        // A running animation is composited while it runs, as it should be.
        await waitFor('the ripple to end', () => booted.app.eval('main', 'document.getAnimations().length === 0'));
        await xdotool('key', '2');
      },
    ],
  ];
  for (const [index, [name, prepare]] of steps.entries()) {
    test(name, async () => {
      await prepare();
      onlyThePage(await layersWhileDrawing(300 + index * 150));
    });
  }
});
