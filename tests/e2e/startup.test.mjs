// The program as a user meets it: start, overlay, second start, settings
// window, quit, and a start-up that fails.
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';
import {
  App,
  makeHome,
  waitFor,
  startFakeIngest,
  startFakeUpdateService,
  xWindows,
  xScreenshot,
  run,
  BINARY,
} from './harness.mjs';

const SCREEN = { width: 1920, height: 1080 };

// The overlay page saves its ten toolbar keys 300 ms after every change, and
// the refresh that ends the start-up task counts as one.
const TOOLBAR_KEYS = [
  'show_whiteboard', 'show_drawings', 'show_tool_bar', 'tool_bar_active_tool', 'tool_bar_active_color_index',
  'tool_bar_active_weight_index', 'tool_bar_custom_width', 'tool_bar_default_figure', 'tool_bar_x', 'tool_bar_y',
];

describe('a first start with a fresh configuration folder', () => {
  let home;
  let app;
  let updates;
  before(async () => {
    // The start-up task ends with the refresh once the update service has
    // answered: held, it keeps the start-up save from happening until the
    // test lets it.
    updates = await startFakeUpdateService();
    updates.answer = { status: 200, body: '{"appVersion":"1.1.101"}' };
    home = await makeHome();
    app = await new App(home, { env: { VELLUMIO_API_BASE_URL: updates.base } }).connect();
    await app.waitForBoot('main', 'app');
  });
  after(async () => {
    await app.stop();
    if (process.env.VELLUMIO_E2E_SCREENSHOTS) await xScreenshot(path.join(process.env.VELLUMIO_E2E_SCREENSHOTS, 'first-start.png'));
    await home.dispose();
    await updates.close();
  });

  test('one overlay window covers the whole monitor and is shown', async () => {
    const windows = await app.windows();
    assert.deepEqual(
      windows.map((w) => w.label),
      ['main'],
    );
    assert.deepEqual(windows[0], { label: 'main', visible: true, x: 0, y: 0, ...SCREEN });
    // Without a compositor the window maps once the page holds its picture
    // of the screen, a moment after the page booted.
    const ids = await waitFor('the overlay to be mapped', async () => {
      const found = await xWindows('^Vellumio$');
      return found.length > 0 ? found : null;
    });
    assert.equal(ids.length, 1, 'exactly one mapped top-level window named "Vellumio"');
    const { stdout } = await run('xwininfo', ['-id', ids[0]]);
    assert.match(stdout, new RegExp(`Width: ${SCREEN.width}\\b`));
    assert.match(stdout, new RegExp(`Height: ${SCREEN.height}\\b`));
    assert.match(stdout, /Absolute upper-left X:\s+0\b/);
    assert.match(stdout, /Absolute upper-left Y:\s+0\b/);
    assert.match(stdout, /Depth: 32\b/, 'an RGBA visual, so the overlay can be transparent');
  });

  test('the overlay page booted from the app origin and can call commands', async () => {
    assert.equal(await app.eval('main', 'location.href'), 'vellumio://localhost/app.html');
    const answer = await app.invoke('main', 'get_app_version_that_does_not_exist');
    assert.equal(answer.ok, false);
    assert.equal(answer.type, 'string', 'rejections are plain strings');
    assert.match(answer.error, /get_app_version_that_does_not_exist/);
  });

  test('starting writes nothing; the first write is the page saving its start values after the start-up refresh', async () => {
    const file = path.join(home.configHome, 'br.korvane.vellumio', 'settings.json');
    // The page has loaded its settings, and the start-up task is waiting for
    // the service: nothing can have saved yet but the start itself.
    await waitFor('the start-up task to ask the update service', async () => updates.requests.length === 1);
    const start = await app.invoke('main', 'get_settings');
    assert.equal(start.ok, true, start.error);
    assert.equal(updates.abandoned, 0, 'the start-up task still waits for its answer');
    assert.equal(existsSync(file), false, 'loading the settings created no file');

    // The page hears the refresh only once it listens; a command answered
    // after its listen calls says they are in place.
    await app.invoke('main', 'no_such_command');
    updates.release();
    await waitFor('the page to save after the start-up refresh', async () => existsSync(file));
    const written = JSON.parse(readFileSync(file, 'utf8'));
    for (const key of TOOLBAR_KEYS) assert.deepEqual(written[key], start.value[key], key);
    const { systemLocale, key_binding_open_settings: _openSettings, ...stored } = start.value;
    assert.ok(systemLocale);
    assert.deepEqual(Object.keys(written), Object.keys(stored).sort(), 'the whole settings object, in byte order');
  });

  test('the pages log no security errors', () => {
    assert.doesNotMatch(app.stdout + app.stderr, /Content Security Policy|Refused to|SecurityError|Not allowed to load/i);
  });
});

describe('a second start', () => {
  test('exits 0 without a window and shows the running overlay', async () => {
    const home = await makeHome();
    const first = await new App(home).connect();
    try {
      await first.waitForBoot('main', 'app');
      assert.deepEqual(await first.invoke('main', 'hide_app'), { ok: true, value: null });
      assert.equal((await first.window('main')).visible, false);

      const second = new App(home);
      const exit = await Promise.race([second.exited, new Promise((r) => setTimeout(() => r('hang'), 10000))]);
      if (exit === 'hang') await second.stop();
      assert.deepEqual(exit, { code: 0, signal: null });
      assert.equal(second.stdout + second.stderr, '');

      await waitFor('the overlay to be shown again', async () => (await first.window('main')).visible);
      await waitFor('the overlay page to have the focus', () => first.eval('main', 'document.hasFocus()'));
      assert.equal((await xWindows('^Vellumio$')).length, 1);
    } finally {
      await first.stop();
      await home.dispose();
    }
  });
});

describe('the settings window and the overlay are shown as alternatives', () => {
  let home;
  let app;
  before(async () => {
    home = await makeHome();
    app = await new App(home).connect();
    await app.waitForBoot('main', 'app');
  });
  after(async () => {
    await app.stop();
    await home.dispose();
  });

  test('open_settings hides the overlay and maps the settings page', async () => {
    assert.deepEqual(await app.invoke('main', 'open_settings'), { ok: true, value: null });
    await waitFor('the settings window to be shown', async () => (await app.window('settings'))?.visible);
    await app.waitForBoot('settings', 'settings');
    assert.equal((await app.window('main')).visible, false);
    assert.equal(await app.eval('settings', 'location.href'), 'vellumio://localhost/settings.html');
    // The window system maps the window a moment after GTK shows it.
    await waitFor('the settings window to be mapped', async () => (await xWindows('^Vellumio Settings$')).length === 1);
  });

  test('the settings page may not hide its window through the shell', async () => {
    const answer = await app.invoke('settings', 'plugin:window|hide');
    assert.equal(answer.ok, false);
    assert.match(answer.error, /plugin:window\|hide/);
  });

  test('settings_close_window hides it and shows the overlay again', async () => {
    assert.deepEqual(await app.invoke('settings', 'settings_close_window'), { ok: true, value: null });
    assert.equal((await app.window('settings')).visible, false);
    assert.equal((await app.window('main')).visible, true);
  });

  test('a window-manager close of the overlay hides it, and the toggle shows it again', async () => {
    await app.value({ op: 'close_request', label: 'main' });
    await waitFor('the overlay to be hidden', async () => (await app.window('main'))?.visible === false);
    await app.value({ op: 'shortcut', state: 'pressed' });
    await waitFor('the overlay to be shown', async () => (await app.window('main'))?.visible === true);
    assert.equal(await app.eval('main', 'document.body.dataset.booted'), 'app', 'the same page, not a reload');
  });
});

describe('ending the program', () => {
  test('quit_app from the overlay ends the process with code 0', async () => {
    const home = await makeHome();
    const app = await new App(home).connect();
    try {
      await app.waitForBoot('main', 'app');
      app.invoke('main', 'quit_app').catch(() => {});
      const exit = await app.ended('the program to end after quit_app');
      assert.deepEqual(exit, { code: 0, signal: null });
      assert.doesNotMatch(app.stderr, /CRITICAL|segmentation|Aborted/i);
    } finally {
      await app.stop();
      await home.dispose();
    }
  });

  test('a start-up failure is reported to the error-reporting service before the process ends', async () => {
    const ingest = await startFakeIngest();
    const home = await makeHome();
    const app = new App(home, { env: { DISPLAY: undefined, WAYLAND_DISPLAY: undefined, VELLUMIO_E2E_DSN: ingest.dsn } });
    try {
      const exit = await app.ended('the program to fail to start without a display');
      assert.notEqual(exit.code, 0);
      assert.match(app.stderr, /error while running Vellumio: /);
      const events = ingest.events();
      assert.ok(events.length >= 1, 'at least one event reached the ingest server');
      for (const event of events) {
        assert.equal(event.release, 'vellumio@1.1.101');
        assert.equal(event.environment, 'production');
      }
      assert.ok(events.some((e) => e.level === 'error'), 'the build failure itself is sent as an error event');
      assert.equal(ingest.requests[0].url, '/api/42/envelope/');
    } finally {
      await app.stop();
      await home.dispose();
      await ingest.close();
    }
  });

  test('a crash of the running program is reported before it dies of the signal', async () => {
    const ingest = await startFakeIngest();
    const home = await makeHome();
    const app = new App(home, { env: { VELLUMIO_E2E_DSN: ingest.dsn } });
    try {
      await app.connect();
      await app.waitForBoot('main', 'app');
      app.request({ op: 'crash' }).catch(() => {});
      const exit = await app.ended('the program to die of the crash');
      assert.deepEqual(exit, { code: null, signal: 'SIGSEGV' }, app.stderr);
      const fatal = ingest.events().filter((e) => e.level === 'fatal');
      assert.equal(fatal.length, 1, JSON.stringify(ingest.events()));
      assert.equal(fatal[0].exception.values[0].type, 'SIGSEGV');
      assert.equal(fatal[0].exception.values[0].mechanism.handled, false);
    } finally {
      await app.stop();
      await home.dispose();
      await ingest.close();
    }
  });
});

test('the binary under test exists', () => {
  assert.ok(existsSync(BINARY), BINARY);
});
