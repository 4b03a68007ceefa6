// The program built with AddressSanitizer + UndefinedBehaviorSanitizer (the
// asan preset, which has the test control channel) boots and quits cleanly,
// with and without an XEmbed tray (the tray's two code paths), and a crash
// ends with the sanitizer's own report. Run with VELLUMIO_ASAN_BINARY set to
// that build's program; VELLUMIO_ASAN_BOOTS sets the boots per tray case.
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { App, makeHome, startHelper } from './harness.mjs';

const BINARY = process.env.VELLUMIO_ASAN_BINARY;
const BOOTS = Number(process.env.VELLUMIO_ASAN_BOOTS ?? 3);
const SKIP = BINARY ? false : 'VELLUMIO_ASAN_BINARY is not set (the program of the asan preset: build-asan/src/vellumio)';

// The first line of any AddressSanitizer, LeakSanitizer or UBSan report.
const SANITIZER_REPORT = /ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: \w+Sanitizer/;

// GTK and WebKit keep process-lifetime allocations; leaks are the unit tests' concern.
const SANITIZER_ENV = { ASAN_OPTIONS: 'detect_leaks=0', UBSAN_OPTIONS: 'print_stacktrace=1' };

function start(home) {
  return new App(home, { binary: BINARY, env: SANITIZER_ENV });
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
    app.invoke('main', 'quit_app').catch(() => {});
    const exit = await app.exited;
    assert.doesNotMatch(app.stderr, SANITIZER_REPORT, app.stderr);
    assert.deepEqual(exit, { code: 0, signal: null }, app.stderr);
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

  test("a crash ends with the sanitizer's report, not ours", async () => {
    const home = await makeHome();
    const app = start(home);
    try {
      await untilBooted(app);
      app.request({ op: 'crash' }).catch(() => {});
      const exit = await app.exited;
      assert.match(app.stderr, /ERROR: AddressSanitizer: SEGV/, app.stderr);
      assert.notDeepEqual(exit, { code: 0, signal: null });
    } finally {
      await app.stop();
      await home.dispose();
    }
  });
});
