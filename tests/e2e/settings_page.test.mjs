// The settings page in the real program, as a user meets it: opened from the
// overlay in its place, a theme chosen there reaching the overlay, a new
// show/hide shortcut recorded with real key presses, and the window moved by
// its title bar. Under openbox, which moves windows the way desktops do.
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtemp, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { App, bootedApp, makeHome, waitFor, run, xScreenshot, xdotool, startOpenbox, ENGLISH } from './harness.mjs';

const visible = async (app, label) => (await app.window(label))?.visible === true;

// Clicks an element of the settings page the way the page's own handlers see
// a click.
function clickIn(app, selector) {
  return app.eval('settings', `document.querySelector(${JSON.stringify(selector)}).click(); return true;`);
}

// Opens the settings window again from the overlay and waits until the page
// has been told which tab to show, so later clicks are not undone by it.
async function reopenSettings(app) {
  await app.eval('settings', `window.__navigations = 0;
    window.__stopCounting?.();
    window.__stopCounting = window.electronAPI.onNavigateTab(() => { window.__navigations += 1; });
    return true;`);
  await app.eval('main', 'window.electronAPI.invokeOpenSettings(); return true;');
  await waitFor('the settings window', () => visible(app, 'settings'));
  await waitFor('the page to be sent its tab', () => app.eval('settings', 'window.__navigations > 0'));
}

describe('the settings page in the program', () => {
  let booted;
  let app;

  before(async () => {
    booted = await bootedApp({ wm: true, env: ENGLISH });
    app = booted.app;
  });
  after(async () => {
    await booted?.dispose();
  });

  test('opening settings from the overlay shows the page in place of the overlay', async () => {
    await app.eval('main', 'window.electronAPI.invokeOpenSettings(); return true;');
    await app.waitForBoot('settings', 'settings');
    await waitFor('the settings window to replace the overlay', async () => (await visible(app, 'settings')) && !(await visible(app, 'main')));
    assert.equal(await app.eval('settings', 'document.querySelector(".settings-tab.active").textContent'), 'Appearance');
    assert.equal(await app.eval('settings', 'document.querySelector(".settings-failure") === null'), true);
  });

  test('a theme chosen on the page is the overlay\'s and its toolbar\'s theme after closing', async () => {
    await app.eval(
      'settings',
      `const select = document.querySelector('select[aria-label="Theme"]');
       Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value').set.call(select, 'light');
       select.dispatchEvent(new Event('change', { bubbles: true }));
       return true;`,
    );
    await waitFor('the page to take the light palette', async () => app.eval('settings', 'document.querySelector(".settings-container").classList.contains("theme-light")'));
    await clickIn(app, '.settings-titlebar-close');
    await waitFor('the overlay to come back', async () => (await visible(app, 'main')) && !(await visible(app, 'settings')));
    await waitFor('the overlay to draw the light theme', () => app.eval('main', 'document.getElementById("root_wrapper").classList.contains("theme-light")'));
    await waitFor('the toolbar to draw the light theme', () => app.eval('main', 'document.getElementById("toolbar")?.classList.contains("theme-light") === true'));
  });

  test('a show/hide shortcut recorded with real keys is registered and toggles the overlay', async () => {
    await reopenSettings(app);
    await clickIn(app, '.settings-tab:nth-child(3)');
    const settingsWindow = (await run('xdotool', ['search', '--name', '^Vellumio Settings$'])).stdout.trim().split('\n')[0];
    await xdotool('windowactivate', '--sync', settingsWindow);
    await clickIn(app, '.settings-item .record-block');
    await waitFor('the recorder to hold the focus', () => app.eval('settings', 'document.activeElement?.className === "shortcut-input"'));
    await xdotool('key', '--clearmodifiers', 'ctrl+alt+j');
    await waitFor('the new shortcut to be registered', async () => JSON.stringify(await app.value({ op: 'shortcuts' })) === '["CmdOrCtrl+Alt+J"]');
    assert.equal(await app.eval('settings', 'document.querySelector(".settings-item .hotkey-pill").textContent'), 'CtrlAltJ');

    await clickIn(app, '.settings-titlebar-close');
    await waitFor('the overlay to come back', () => visible(app, 'main'));
    await xdotool('key', '--clearmodifiers', 'ctrl+alt+j');
    await waitFor('the overlay to hide on the new shortcut', async () => !(await visible(app, 'main')));
    await xdotool('key', '--clearmodifiers', 'ctrl+alt+j');
    await waitFor('the overlay to show on the new shortcut', () => visible(app, 'main'));
  });

  test('dragging the title bar moves the window', async () => {
    await reopenSettings(app);
    // The press must land on the page, so first wait until the page sees the
    // pointer over its title bar (a freshly shown window may not yet get it).
    // The window's place is read anew each time: on a busy machine the window
    // manager may still be placing the window when it is first seen.
    await app.eval('settings', `window.__pointerSeen = false;
      window.addEventListener('mousemove', (e) => { if (e.target.closest?.('.settings-titlebar')) window.__pointerSeen = true; });
      return true;`);
    let before;
    let x;
    let y;
    let nudge = 0;
    await waitFor('the pointer over the title bar', async () => {
      before = await app.window('settings');
      x = before.x + 200;
      y = before.y + 16;
      nudge = 1 - nudge;
      // No --sync: it waits about 15 s when the pointer is already there.
      await xdotool('mousemove', String(x + nudge), String(y));
      if (await app.eval('settings', 'window.__pointerSeen')) return true;
      // Not yet: the failure then says where both windows were.
      const main = await app.window('main');
      throw new Error(`pointer at ${x + nudge},${y}; settings ${JSON.stringify(before)}; overlay ${JSON.stringify(main)}`);
    });
    await xdotool('mousedown', '1');
    // The move begins once the page's word reaches the native side, which on
    // a busy machine comes after the first motions: keep the button down and
    // creep until the window starts to follow, then drag it the full way.
    let crept = 0;
    await waitFor('the window to start following the pointer', async () => {
      crept += 1;
      await xdotool('mousemove', '--sync', String(x + crept * 2), String(y + crept));
      const now = await app.window('settings');
      return now.x !== before.x || now.y !== before.y;
    });
    const from = await app.window('settings');
    for (let step = 1; step <= 8; step += 1) {
      await xdotool('mousemove', '--sync', String(x + crept * 2 + step * 15), String(y + crept + step * 10));
    }
    await xdotool('mouseup', '1');
    await waitFor('the window to follow the drag', async () => {
      const after = await app.window('settings');
      return after.x - from.x >= 100 && after.y - from.y >= 60;
    });
  });
});

async function pixel(file, x, y) {
  const { stdout } = await run('convert', [file, '-format', `%[fx:int(255*p{${x},${y}}.r)],%[fx:int(255*p{${x},${y}}.g)],%[fx:int(255*p{${x},${y}}.b)]`, 'info:']);
  return stdout.trim().split(',').map(Number);
}

describe('the settings page under a compositor', () => {
  let wm;
  let compositor;
  let home;
  let app;
  let shots;

  before(async () => {
    wm = await startOpenbox();
    await run('xprop', ['-root', '-remove', '_XSETROOT_ID']);
    await run('xprop', ['-root', '-remove', '_XROOTPMAP_ID']);
    compositor = spawn('xcompmgr', [], { stdio: 'ignore' });
    await waitFor('the compositor', async () => (await run('xdotool', ['search', '--name', '^xcompmgr$'])).stdout.trim() !== '');
    home = await makeHome();
    shots = await mkdtemp(path.join(os.tmpdir(), 'vellumio-settings-shots-'));
    app = await new App(home, { env: ENGLISH }).connect();
    await app.waitForBoot('main', 'app');
  });
  after(async () => {
    await app?.stop();
    compositor?.kill();
    await home?.dispose();
    if (shots) await rm(shots, { recursive: true, force: true });
    await wm?.stop();
  });

  test('a small update, such as a hovered button, leaves the rest of the window drawn', async () => {
    await app.eval('main', 'window.electronAPI.invokeOpenSettings(); return true;');
    await app.waitForBoot('settings', 'settings');
    await waitFor('the settings window', () => visible(app, 'settings'));
    await clickIn(app, '.settings-tab:nth-child(5)');
    await clickIn(app, '.about-licenses-header');
    await waitFor('the chevron to finish turning', () =>
      app.eval('settings', 'document.getAnimations().every((a) => a.playState !== "running")'));
    const win = await app.window('settings');
    const button = JSON.parse(await app.eval('settings', `const r = document.querySelector('.about-updates .button').getBoundingClientRect();
      return JSON.stringify([Math.round(r.x + r.width / 2), Math.round(r.y + r.height / 2)]);`));
    await xdotool('mousemove', '--sync', String(win.x + button[0]), String(win.y + button[1]));
    // The dark title bar's colour where no text is, once the screen settles.
    let shot = 0;
    let last = '';
    await waitFor('the screen to settle with the title bar drawn', async () => {
      shot += 1;
      const file = path.join(shots, `shot-${shot}.png`);
      assert.equal((await xScreenshot(file)).code, 0);
      const colours = JSON.stringify([await pixel(file, win.x + 300, win.y + 20), await pixel(file, win.x + 12, win.y + 400)]);
      const settled = colours === last;
      last = colours;
      return settled && shot > 3;
    });
    const [titleBar, content] = JSON.parse(last);
    assert.deepEqual(titleBar, [30, 30, 30], 'the title bar is drawn');
    assert.deepEqual(content, [30, 30, 30], 'the margin beside the cards is drawn');
  });
});
