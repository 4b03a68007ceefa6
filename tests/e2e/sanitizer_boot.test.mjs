// The program built with AddressSanitizer + UndefinedBehaviorSanitizer (the
// asan preset, which has the test control channel) boots and quits cleanly,
// with and without an XEmbed tray (the tray's two code paths), and a crash
// ends with the sanitizer's own report. Run with VELLUMIO_ASAN_BINARY set to
// that build's program; VELLUMIO_ASAN_BOOTS sets the boots per tray case.
//
// Leaks are checked at every end: the program runs LeakSanitizer's check
// itself before it leaves through _exit (which skips the check at exit).
// Only what system libraries keep for the life of the process is
// suppressed, each entry named in sanitizer_leaks.supp beside this file.
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir, writeFile, access } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { App, makeHome, startHelper, waitFor, xdotool } from './harness.mjs';

const BINARY = process.env.VELLUMIO_ASAN_BINARY;
const BOOTS = Number(process.env.VELLUMIO_ASAN_BOOTS ?? 3);
const SKIP = BINARY ? false : 'VELLUMIO_ASAN_BINARY is not set (the program of the asan preset: build-asan/src/vellumio)';

// The first line of any AddressSanitizer, LeakSanitizer or UBSan report.
const SANITIZER_REPORT = /ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: \w+Sanitizer/;

const SUPPRESSIONS = path.join(path.dirname(fileURLToPath(import.meta.url)), 'sanitizer_leaks.supp');
const SANITIZER_ENV = {
  ASAN_OPTIONS: 'detect_leaks=1',
  LSAN_OPTIONS: `suppressions=${SUPPRESSIONS}:print_suppressions=0`,
  UBSAN_OPTIONS: 'print_stacktrace=1',
};

function start(home) {
  return new App(home, { binary: BINARY, env: SANITIZER_ENV });
}

// Asks the program to quit and checks it ended cleanly: exit code 0 and no
// sanitizer report (leaks included).
async function quitCleanly(app) {
  app.invoke('main', 'quit_app').catch(() => {});
  const exit = await app.ended('the program to end after quit_app', 120000);
  assert.doesNotMatch(app.stderr, SANITIZER_REPORT, app.stderr);
  assert.deepEqual(exit, { code: 0, signal: null }, app.stderr);
}

// Waits for the overlay page; an end before that fails at once with the
// program's standard error (the sanitizer's report).
async function untilBooted(app) {
  const ended = app.exited.then((exit) => {
    throw new Error(`the program ended while booting: ${JSON.stringify(exit)}\n${app.stderr}`);
  });
  ended.catch(() => {});
  await Promise.race([app.connect().then(() => app.waitForBoot('main', 'app')), ended]);
}

async function bootAndQuit() {
  const home = await makeHome();
  const app = start(home);
  try {
    await untilBooted(app);
    await quitCleanly(app);
  } finally {
    await app.stop();
    await home.dispose();
  }
}

describe('the sanitizer build', { skip: SKIP }, () => {
  describe('without a system tray', () => {
    for (let boot = 1; boot <= BOOTS; boot++) {
      test(`boot ${boot} reaches the overlay page and quits cleanly`, bootAndQuit);
    }
  });

  describe('with an XEmbed tray, which takes the stand-in icon', () => {
    let tray;
    before(async () => {
      tray = await startHelper('trayer', ['--edge', 'bottom'], ['--class', '^trayer$']);
    });
    after(async () => tray?.stop());
    for (let boot = 1; boot <= BOOTS; boot++) {
      test(`boot ${boot} reaches the overlay page and quits cleanly`, bootAndQuit);
    }
  });

  test('a run with drawing, settings changes, the settings window and a screenshot ends without a leak', async () => {
    const home = await makeHome();
    const shots = path.join(home.root, 'shots');
    const settingsFolder = path.join(home.configHome, 'br.korvane.vellumio');
    await mkdir(shots);
    await mkdir(settingsFolder, { recursive: true });
    await writeFile(path.join(settingsFolder, 'settings.json'), JSON.stringify({ screenshot_folder: shots }));
    const app = start(home);
    try {
      await untilBooted(app);
      await waitFor('the overlay to show', async () => (await app.window('main'))?.visible === true);
      await xdotool('mousemove', '400', '500');
      await xdotool('mousedown', '1');
      for (let x = 420; x <= 700; x += 40) await xdotool('mousemove', String(x), String(500 + (x % 80)));
      await xdotool('mouseup', '1');

      for (const [cmd, args] of [
        ['set_theme', { value: 'light' }],
        ['set_settings', { newSettings: { tool_bar_x: 40, tool_bar_active_tool: 'highlighter' } }],
        ['set_shortcut', { key: 'key_binding_show_hide_app', value: 'Control+Alt+K' }],
        ['set_toolbar_item', { itemKey: 'tool_pen', itemConfig: { shortcut: '5', enabled: true } }],
      ]) {
        assert.equal((await app.invoke('main', cmd, args)).ok, true, cmd);
      }

      // Built, hidden by its own close, shown again, then closed by the
      // window manager (the window and its page destroyed) and built anew.
      assert.equal((await app.invoke('main', 'open_settings')).ok, true);
      await app.waitForBoot('settings', 'settings');
      assert.equal((await app.invoke('settings', 'set_app_scale', { value: 120 })).ok, true);
      assert.equal((await app.invoke('settings', 'settings_close_window')).ok, true);
      assert.equal((await app.invoke('main', 'open_settings')).ok, true);
      await waitFor('the settings window to show', async () => (await app.window('settings'))?.visible === true);
      await app.value({ op: 'close_request', label: 'settings' });
      await waitFor('the settings window to be gone', async () => (await app.window('settings')) === undefined);
      assert.equal((await app.invoke('main', 'open_settings')).ok, true);
      await app.waitForBoot('settings', 'settings');
      assert.equal((await app.invoke('settings', 'settings_close_window')).ok, true);

      const shot = await app.invoke('main', 'take_screenshot');
      assert.equal(shot.ok, true, shot.error);
      assert.equal(shot.value.success, true, JSON.stringify(shot.value));
      await access(shot.value.filepath);

      await quitCleanly(app);
    } finally {
      await app.stop();
      await home.dispose();
    }
  });

  test("a crash ends with the sanitizer's report, not ours", async () => {
    const home = await makeHome();
    const app = start(home);
    try {
      await untilBooted(app);
      app.request({ op: 'crash' }).catch(() => {});
      const exit = await app.ended('the program to die of the crash', 120000);
      assert.match(app.stderr, /ERROR: AddressSanitizer: SEGV/, app.stderr);
      assert.notDeepEqual(exit, { code: 0, signal: null });
    } finally {
      await app.stop();
      await home.dispose();
    }
  });
});
