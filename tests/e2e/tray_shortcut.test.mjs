// The tray menu and the system-wide shortcut as a user meets them: real key
// presses through the X server, a second X client holding a combination,
// the tray's items, launch at login and the tray's quit.
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync, readFileSync, realpathSync } from 'node:fs';
import path from 'node:path';
import { App, makeHome, waitFor, run, BINARY, ENGLISH, within } from './harness.mjs';

const HOLDER = path.join(path.dirname(BINARY), 'vellumio_key_grab_holder');
// A fixed interface language, whatever the machine running the suite uses.
const LABELS = {
  en: ['Show/Hide App', 'Show/Hide Toolbar', 'Show/Hide Whiteboard', 'Clear Desk', 'Reset to Original', 'Settings', 'Quit'],
  ru: ['Показать/Скрыть Приложение', 'Показать/Скрыть Панель', 'Показать/Скрыть Доску', 'Clear Desk', 'Сбросить к исходным', 'Настройки', 'Выйти'],
};

async function overlayVisible(app) {
  return (await app.window('main')).visible;
}

// Presses `keys` with xdotool and waits until the overlay shows `visible`.
async function pressUntil(app, keys, visible) {
  const pressed = await run('xdotool', ['key', '--clearmodifiers', keys]);
  assert.equal(pressed.code, 0, pressed.stderr);
  await waitFor(`the overlay to be ${visible ? 'shown' : 'hidden'} after ${keys}`, async () => (await overlayVisible(app)) === visible);
}

// A second X client holding `accelerator` until stop() closes its input.
async function holdGrab(accelerator) {
  const child = spawn(HOLDER, [accelerator], { stdio: ['pipe', 'pipe', 'inherit'] });
  let out = '';
  child.stdout.on('data', (d) => (out += d));
  const exited = new Promise((resolve) => child.on('exit', resolve));
  await waitFor(`${HOLDER} to answer`, () => out.includes('\n'));
  assert.equal(out, 'grabbed\n');
  return {
    async stop() {
      child.stdin.end();
      await within(`${HOLDER} to end`, exited);
    },
  };
}

describe('the tray and the system-wide shortcut', () => {
  let home;
  let app;
  const settingsFile = () => path.join(home.configHome, 'br.korvane.vellumio', 'settings.json');

  before(async () => {
    home = await makeHome();
    app = await new App(home, { env: ENGLISH }).connect();
    await app.waitForBoot('main', 'app');
  });
  after(async () => {
    await app.stop();
    await home.dispose();
  });

  test('the tray menu has its seven items and the default shortcut is registered', async () => {
    assert.deepEqual(await app.value({ op: 'tray_labels' }), LABELS.en);
    assert.deepEqual(await app.value({ op: 'shortcuts' }), ['CmdOrCtrl+Shift+D']);
  });

  test('the default shortcut hides and shows the overlay from the keyboard', async () => {
    assert.equal(await overlayVisible(app), true);
    await pressUntil(app, 'ctrl+shift+d', false);
    await pressUntil(app, 'ctrl+shift+d', true);
  });

  test('set_shortcut stores the CmdOrCtrl form and the new combination replaces the old', async () => {
    const answer = await app.invoke('main', 'set_shortcut', {
      key: 'key_binding_show_hide_app',
      value: 'Control+Shift+K',
    });
    assert.deepEqual(answer, { ok: true, value: { success: true } });
    assert.equal(JSON.parse(readFileSync(settingsFile(), 'utf8')).key_binding_show_hide_app, 'CmdOrCtrl+Shift+K');
    assert.deepEqual(await app.value({ op: 'shortcuts' }), ['CmdOrCtrl+Shift+K']);

    await pressUntil(app, 'ctrl+shift+k', false);
    // Had ctrl+shift+d still toggled, the k press after it would show the
    // overlay again and this wait would never end.
    assert.equal((await run('xdotool', ['key', '--clearmodifiers', 'ctrl+shift+d'])).code, 0);
    await pressUntil(app, 'ctrl+shift+k', true);
    await pressUntil(app, 'ctrl+shift+k', false);
    await pressUntil(app, 'ctrl+shift+k', true);
  });

  test('can_register_shortcut answers false for a combination another program holds', async () => {
    const holder = await holdGrab('Control+Alt+G');
    try {
      assert.deepEqual(await app.invoke('main', 'can_register_shortcut', { value: 'Control+Alt+G' }), { ok: true, value: false });
      assert.deepEqual(await app.value({ op: 'shortcuts' }), ['CmdOrCtrl+Shift+K'], 'nothing stays registered');
    } finally {
      await holder.stop();
    }
    assert.deepEqual(await app.invoke('main', 'can_register_shortcut', { value: 'Control+Alt+G' }), { ok: true, value: true });
    assert.deepEqual(await app.invoke('main', 'can_register_shortcut', { value: 'Control+Shift+K' }), { ok: true, value: false });
    assert.deepEqual(await app.value({ op: 'shortcuts' }), ['CmdOrCtrl+Shift+K']);
  });

  test('the tray texts follow set_language', async () => {
    assert.deepEqual(await app.invoke('main', 'set_language', { value: 'ru' }), { ok: true, value: { success: true } });
    assert.deepEqual(await app.value({ op: 'tray_labels' }), LABELS.ru);
  });

  test('the tray item toggle_app hides and shows the overlay', async () => {
    assert.equal(await overlayVisible(app), true);
    assert.equal(await app.value({ op: 'tray', id: 'toggle_app' }), null);
    await waitFor('the overlay to be hidden', async () => !(await overlayVisible(app)));
    assert.equal(await app.value({ op: 'tray', id: 'toggle_app' }), null);
    await waitFor('the overlay to be shown', () => overlayVisible(app));
  });

  test('set_launch_on_login writes an autostart entry that starts this program, and removes it', async () => {
    const entry = path.join(home.configHome, 'autostart', 'br.korvane.vellumio.desktop');
    assert.deepEqual(await app.invoke('main', 'set_launch_on_login', { value: true }), { ok: true, value: null });
    const text = readFileSync(entry, 'utf8');
    assert.match(text, /^\[Desktop Entry\]\n/);
    assert.match(text, /^Type=Application$/m);
    const exec = text.match(/^Exec=(.*)$/m)[1];
    assert.equal(exec, JSON.stringify(realpathSync(BINARY)), 'the absolute path, quoted whole');

    assert.deepEqual(await app.invoke('main', 'set_launch_on_login', { value: false }), { ok: true, value: null });
    assert.equal(existsSync(entry), false);
  });
});

describe("the tray's quit", () => {
  test('ends the process with exit code 0', async () => {
    const home = await makeHome();
    const app = await new App(home, { env: ENGLISH }).connect();
    try {
      await app.waitForBoot('main', 'app');
      // The answer may or may not arrive before the process is gone.
      app.request({ op: 'tray', id: 'quit' }).catch(() => {});
      assert.deepEqual(await app.ended("the tray's Quit to end the program"), { code: 0, signal: null });
    } finally {
      await app.stop();
      await home.dispose();
    }
  });
});
