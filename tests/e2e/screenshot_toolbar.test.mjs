// The toolbar's screenshot with the overlay shown and its toolbar on screen,
// while other processes keep every core busy: the toolbar has to be off the
// screen itself, not only out of the page, when the picture is taken. With a
// compositor (the overlay see-through: xcompmgr, picom) and without one (the
// overlay over its still picture of the screen). Taken from the page, and by
// the user's click on the camera button, whose own hover and press look is a
// change of the overlay's pixels on its way to the screen as the toolbar
// leaves.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import { mkdir, readdir, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { App, ENGLISH, makeHome, run, waitFor, xScreenshot, xdotool } from './harness.mjs';

const DESK = [0x3a, 0x5f, 0x8c];
const SHOTS = 6;
// Clicks on the camera button per configuration: each third one rests on the
// button first, the others click the moment the pointer arrives.
const CLICKS = Number(process.env.VELLUMIO_E2E_CAMERA_CLICKS ?? 6);
// Where the pointer rests: far from the toolbar, so the tool mark beside it
// stays out of the toolbar's rectangle.
const REST = ['1800', '1000'];

function rgbOf(file, { x, y, width, height }) {
  return new Promise((resolve, reject) => {
    execFile(
      'convert',
      [file, '-crop', `${width}x${height}+${x}+${y}`, '+repage', '-depth', '8', 'rgb:-'],
      { encoding: 'buffer', maxBuffer: 64 * 1024 * 1024, timeout: 20000 },
      (error, stdout, stderr) => (error ? reject(new Error(`convert: ${error.message} ${stderr}`)) : resolve(stdout)),
    );
  });
}

// Pixels in `rect` of the picture that are not the desktop's colour, leaving
// out those inside `spare` (the tool mark beside the pointer, which the
// picture rightly holds where the toolbar was).
async function foreignPixels(file, rect, spare = null) {
  const rgb = await rgbOf(file, rect);
  assert.equal(rgb.length, rect.width * rect.height * 3, 'the rectangle lies inside the picture');
  let count = 0;
  for (let i = 0; i < rgb.length; i += 3) {
    const x = rect.x + ((i / 3) % rect.width);
    const y = rect.y + Math.floor(i / 3 / rect.width);
    if (spare && x >= spare.x && x < spare.x + spare.width && y >= spare.y && y < spare.y + spare.height) continue;
    if (Math.abs(rgb[i] - DESK[0]) > 2 || Math.abs(rgb[i + 1] - DESK[1]) > 2 || Math.abs(rgb[i + 2] - DESK[2]) > 2) count += 1;
  }
  return count;
}

// Processes that spin for the length of the test, one per core but one.
function startBurners() {
  const count = Math.max(2, os.cpus().length - 1);
  const burners = Array.from({ length: count }, () => spawn('sh', ['-c', 'while :; do :; done'], { stdio: 'ignore' }));
  return {
    stop() {
      for (const burner of burners) burner.kill('SIGKILL');
    },
  };
}

// Both name the window that holds the compositing selection.
const COMPOSITORS = [
  { name: 'xcompmgr', command: ['xcompmgr'] },
  // Its own defaults: the xrender back end, no shadows, no fading.
  { name: 'picom', command: ['picom', '--config', '/dev/null'] },
  { name: null },
];

async function compositorUp(name) {
  return (await run('xdotool', ['search', '--name', `^${name}$`])).stdout.trim() !== '';
}

for (const { name: compositor, command } of COMPOSITORS) {
  describe(`screenshots with the toolbar on screen, ${compositor ? `under ${compositor}` : 'without a compositor'}, on a busy machine`, () => {
    let picture;
    let compositorProcess;
    let home;
    let app;
    let burners;
    let scratch = 0;

    // The toolbar's pixels on the screen, inside its border.
    async function toolbarRect() {
      const win = await app.window('main');
      const r = await app.eval('main', `const r = document.getElementById('toolbar')?.getBoundingClientRect();
        return r && r.width > 0 ? { x: r.x, y: r.y, width: r.width, height: r.height } : null;`);
      return r && { x: Math.ceil(win.x + r.x), y: Math.ceil(win.y + r.y), width: Math.floor(r.width) - 1, height: Math.floor(r.height) - 1 };
    }

    before(async () => {
      // A one-colour desktop: an image window over the whole screen (it also
      // keeps a client connected, so Xvfb keeps its state).
      picture = spawn('display', ['-geometry', '+0+0', '-size', '1920x1080', `xc:#${DESK.map((c) => c.toString(16).padStart(2, '0')).join('')}`], {
        stdio: 'ignore',
      });
      await xdotool('mousemove', ...REST);
      const deskShown = () =>
        waitFor('the desktop picture', async () => {
          const file = path.join(home.root, `screen-${++scratch}.png`);
          await xScreenshot(file);
          return (await foreignPixels(file, { x: 50, y: 200, width: 1400, height: 400 })) === 0;
        });
      home = await makeHome();
      await deskShown();
      if (compositor) {
        await run('xprop', ['-root', '-remove', '_XSETROOT_ID']);
        await run('xprop', ['-root', '-remove', '_XROOTPMAP_ID']);
        compositorProcess = spawn(command[0], command.slice(1), { stdio: 'ignore' });
        await waitFor(`${compositor} to take the screen`, () => compositorUp(compositor));
        await deskShown();
      }
      const folder = path.join(home.configHome, 'br.korvane.vellumio');
      await mkdir(folder, { recursive: true });
      await mkdir(path.join(home.root, 'shots'));
      await writeFile(
        path.join(folder, 'settings.json'),
        // Placed where a window of any size at start keeps it.
        JSON.stringify({ show_tool_bar: true, tool_bar_x: 100, tool_bar_y: 300, screenshot_folder: path.join(home.root, 'shots') }),
      );
      app = await new App(home, { env: ENGLISH }).connect();
      await app.waitForBoot('main', 'app');
      await waitFor('the overlay to be shown', async () => (await app.window('main'))?.visible === true);
      if (!compositor) await waitFor('the program to see no compositor', async () => app.stderr.includes('[Vellumio] no compositor:'));
      await waitFor('the toolbar', async () => (await toolbarRect()) !== null);
      await app.eval(
        'main',
        `window.__shotEvents = [];
         window.electronAPI.onHideForScreenshot(() => { window.__shotEvents.push(['hide', performance.now()]); });
         window.electronAPI.onShowAfterScreenshot(() => { window.__shotEvents.push(['show', performance.now()]); });
         return true;`,
      );
      // Listening is itself a command; once a later one answers, both listeners are in place.
      await app.invoke('main', 'no_such_command');
      burners = startBurners();
    });

    after(async () => {
      burners?.stop();
      await app?.stop();
      await home?.dispose();
      compositorProcess?.kill();
      picture?.kill();
    });

    test(`${SHOTS} screenshots in a row hold no pixel of the toolbar; it comes back after each`, async () => {
      const failures = [];
      const rects = [];
      for (let shot = 1; shot <= SHOTS; shot++) {
        const toolbar = await toolbarRect();
        rects.push(toolbar);
        let shown = 0;
        await waitFor(`the toolbar on the screen at ${JSON.stringify(toolbar)}`, async () => {
          const file = path.join(home.root, `screen-${++scratch}.png`);
          await xScreenshot(file);
          shown = await foreignPixels(file, toolbar);
          return shown > 100;
        }).catch((error) => assert.fail(`${error.message}: ${shown} pixels differ from the desktop`));
        const answer = JSON.parse(
          await app.eval(
            'main',
            `return window.__VELLUMIO__.invoke('take_screenshot', {}).then(
               (value) => JSON.stringify({ ok: true, value }), (error) => JSON.stringify({ ok: false, error }));`,
          ),
        );
        assert.equal(answer.ok && answer.value.success, true, JSON.stringify(answer));
        const left = await foreignPixels(answer.value.filepath, toolbar);
        if (left > 0) failures.push(`shot ${shot}: ${left} toolbar pixels`);
      }
      const events = (await app.eval('main', 'window.__shotEvents')).slice(-SHOTS * 2);
      assert.equal(events.length, SHOTS * 2);
      for (let i = 0; i < events.length; i += 2) {
        assert.deepEqual([events[i][0], events[i + 1][0]], ['hide', 'show']);
        assert.ok(events[i + 1][1] - events[i][1] >= 100, `the toolbar came back after ${events[i + 1][1] - events[i][1]} ms`);
      }
      assert.deepEqual(failures, [], `toolbar at ${JSON.stringify(rects)}`);
    });

    test(`the camera button clicked ${CLICKS} times, the moment the pointer arrives or resting on it: no toolbar pixel in the files, the toolbar back after each`, async () => {
      const folder = path.join(home.root, 'shots');
      const failures = [];
      for (let click = 1; click <= CLICKS; click++) {
        const rest = click % 3 === 0;
        await xdotool('mousemove', ...REST);
        const toolbar = await toolbarRect();
        let shown = 0;
        await waitFor(`the toolbar on the screen at ${JSON.stringify(toolbar)} before click ${click}`, async () => {
          const file = path.join(home.root, `screen-${++scratch}.png`);
          await xScreenshot(file);
          shown = await foreignPixels(file, toolbar);
          return shown > 100;
        }).catch((error) => assert.fail(`${error.message}: ${shown} pixels differ from the desktop`));
        const camera = await app.eval('main', `const r = document.querySelector('#toolbar [aria-label="Screenshot"]')?.getBoundingClientRect();
          return r ? { x: r.x + r.width / 2, y: r.y + r.height / 2 } : null;`);
        assert.ok(camera, 'the camera button in the toolbar');
        const win = await app.window('main');
        const at = [String(Math.round(win.x + camera.x)), String(Math.round(win.y + camera.y))];
        const filesBefore = new Set(await readdir(folder));
        const eventsBefore = (await app.eval('main', 'window.__shotEvents')).length;
        if (rest) {
          await xdotool('mousemove', ...at);
          await waitFor(`the camera button's hover look in place before click ${click}`, () =>
            app.eval('main', `const b = document.querySelector('#toolbar [aria-label="Screenshot"]');
              return b.matches(':hover') && document.getAnimations().length === 0;`),
          );
          await xdotool('click', '1');
        } else {
          await xdotool('mousemove', ...at, 'click', '1');
        }
        await waitFor(`the toolbar back after click ${click}`, async () => (await app.eval('main', 'window.__shotEvents')).length === eventsBefore + 2);
        const added = (await readdir(folder)).filter((name) => !filesBefore.has(name));
        assert.equal(added.length, 1, `one file from click ${click}: ${added}`);
        const mark = await app.eval('main', `const r = document.getElementById('cute_cursor').getBoundingClientRect();
          return { x: r.x, y: r.y, width: r.width, height: r.height };`);
        const spare = { x: Math.floor(win.x + mark.x) - 3, y: Math.floor(win.y + mark.y) - 3, width: Math.ceil(mark.width) + 6, height: Math.ceil(mark.height) + 6 };
        const left = await foreignPixels(path.join(folder, added[0]), toolbar, spare);
        if (left > 0) failures.push(`click ${click}${rest ? ' (resting first)' : ''}: ${left} toolbar pixels`);
      }
      await xdotool('mousemove', ...REST);
      assert.deepEqual(failures, [], `${failures.length} of ${CLICKS} files hold the toolbar`);
    });
  });
}
