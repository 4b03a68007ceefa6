// The settings file against odd entries, hostile page calls and system limits:
// a FIFO at the older installation's path, calls that would grow the file
// without end, a file-size limit, and a huge file. Each ends in an error text
// or a card, never in a hang, a killed process or a changed file.
import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir, readFile, stat } from 'node:fs/promises';
import { createHash } from 'node:crypto';
import path from 'node:path';
import { App, bootedApp, ENGLISH, makeHome, run, waitFor, xdotool } from './harness.mjs';

const settingsFolder = (home) => path.join(home.configHome, 'br.korvane.vellumio');
const settingsFileOf = (home) => path.join(settingsFolder(home), 'settings.json');

// A blocked main thread answers no control request: the wait must end anyway.
function within(ms, what, promise) {
  let timer;
  const late = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`timed out after ${ms} ms waiting for ${what}`)), ms);
  });
  return Promise.race([promise, late]).finally(() => clearTimeout(timer));
}

async function digest(file) {
  try {
    return createHash('sha256').update(await readFile(file)).digest('hex');
  } catch {
    return null;
  }
}

// Calls a command from the overlay page with a long text built in the page,
// so the control channel does not carry megabytes.
function invokeWithLongText(app, cmd, argsExpression) {
  return app.eval('main', `return window.__VELLUMIO__.invoke(${JSON.stringify(cmd)}, ${argsExpression})
    .then((value) => ({ ok: true, value: value ?? null }), (error) => ({ ok: false, error: typeof error === 'string' ? error : typeof error + ': ' + String(error) }));`);
}

describe('a FIFO at the older settings path', () => {
  test('the program starts normally and says on stderr why nothing was copied', async () => {
    const home = await makeHome();
    const legacy = path.join(home.configHome, 'br.korvane.vellumio.tessel', 'settings.json');
    await mkdir(path.dirname(legacy), { recursive: true });
    const made = await run('mkfifo', [legacy]);
    assert.equal(made.code, 0, made.stderr);
    const app = new App(home, { env: ENGLISH });
    try {
      await app.connect();
      await within(70000, 'the overlay page to boot', app.waitForBoot('main', 'app'));
      assert.match(app.stderr, /\[Vellumio\] the older settings file was not copied: .*settings\.json is not a regular file/);
      assert.equal((await stat(settingsFileOf(home)).catch(() => null)), null, 'no settings.json made');
      assert.equal((await stat(legacy)).isFIFO(), true, 'the FIFO is left where it is');
    } finally {
      await app.stop();
      await home.dispose();
    }
  });
});

describe('what page calls may store', () => {
  test('a 10 MiB item key and patches growing the file past its bound are refused; a normal save still works', async () => {
    const home = await makeHome();
    const file = settingsFileOf(home);
    const app = await new App(home, { env: ENGLISH }).connect();
    try {
      await app.waitForBoot('main', 'app');
      assert.equal((await app.invoke('main', 'set_theme', { value: 'dark' })).ok, true);
      let before = await digest(file);

      const longKey = await invokeWithLongText(app, 'set_toolbar_item', "{ itemKey: 'k'.repeat(10 * 1024 * 1024), itemConfig: { enabled: false } }");
      assert.deepEqual(longKey, { ok: false, error: 'toolbar item refused: key longer than 256 bytes' });
      assert.equal(await digest(file), before, 'the refused item left the file as it was');

      const outcomes = [];
      for (let i = 0; i < 20; i += 1) {
        before = await digest(file);
        const answer = await invokeWithLongText(app, 'set_settings', `{ newSettings: { grow_${i}: 'x'.repeat(1000000) } }`);
        outcomes.push(answer.ok);
        if (!answer.ok) {
          assert.equal(answer.error, 'settings not written: the file would grow past 4 MiB');
          assert.equal(await digest(file), before, `the refused patch ${i} left the file as it was`);
        }
      }
      const firstRefused = outcomes.indexOf(false);
      assert.ok(firstRefused > 0, `some patches are stored, later ones refused: ${outcomes}`);
      assert.ok(outcomes.slice(firstRefused).every((ok) => !ok), `once past the bound every growing patch is refused: ${outcomes}`);
      assert.ok((await stat(file)).size <= 4 * 1024 * 1024, 'the file stays within its bound');

      assert.deepEqual(await app.invoke('main', 'set_theme', { value: 'light' }), { ok: true, value: null });
      assert.equal(JSON.parse(await readFile(file, 'utf8')).theme, 'light');
    } finally {
      await app.stop();
      await home.dispose();
    }
  });
});

describe('a file made larger than 4 MiB by hand', () => {
  test('loads, and a change chosen with a key is said not to be saved', async () => {
    const booted = await bootedApp({
      wm: true,
      env: ENGLISH,
      settings: { tool_bar_active_tool: 'pen', show_tool_bar: true, notes: 'x'.repeat(5 * 1024 * 1024) },
    });
    try {
      const before = await digest(booted.settingsFile);
      const notice = () => booted.app.eval('main', "document.querySelector('.update-notice')?.textContent ?? null");
      // A tool chosen with its key: the toolbar's save follows and is refused.
      await xdotool('key', '3');
      await waitFor('the overlay to say the change was not saved', async () => (await notice())?.includes('Settings not saved'), { timeoutMs: 15000 });
      assert.match(await notice(), /larger than 4 MiB.*settings not written: the file would grow past 4 MiB/);
      assert.equal(await digest(booted.settingsFile), before, 'the file is unchanged');
    } finally {
      await booted.dispose();
    }
  });
});

describe('a file-size limit', () => {
  test('a save past it answers an error text, the program lives and the file is unchanged', async () => {
    const home = await makeHome();
    const file = settingsFileOf(home);
    const app = await new App(home, { env: ENGLISH }).connect();
    try {
      await app.waitForBoot('main', 'app');
      // On the program's own process once it runs: the web processes, whose
      // shared-memory buffers are larger than this, keep theirs.
      const limited = await run('prlimit', ['--pid', String(app.child.pid), '--fsize=262144']);
      assert.equal(limited.code, 0, limited.stderr);
      assert.deepEqual(await app.invoke('main', 'set_theme', { value: 'light' }), { ok: true, value: null });
      const before = await digest(file);

      const answer = await invokeWithLongText(app, 'set_settings', "{ newSettings: { notes: 'x'.repeat(400000) } }");
      assert.deepEqual(answer, { ok: false, error: 'File too large (os error 27)' });
      assert.equal(app.exitInfo, null, `the program lives: ${JSON.stringify(app.exitInfo)}`);
      assert.equal(await digest(file), before, 'the file is unchanged');
      assert.deepEqual(await app.invoke('main', 'set_theme', { value: 'dark' }), { ok: true, value: null });
      assert.equal(JSON.parse(await readFile(file, 'utf8')).theme, 'dark');
    } finally {
      await app.stop();
      await home.dispose();
    }
  });
});

// The peak resident memory of a process, in bytes.
async function peakMemory(pid) {
  const status = await readFile(`/proc/${pid}/status`, 'utf8');
  return Number(status.match(/^VmHWM:\s+(\d+) kB$/m)[1]) * 1024;
}

describe('a settings file of a few hundred MB', () => {
  test('the card shows its refusal without the file being read', async () => {
    const home = await makeHome();
    const file = settingsFileOf(home);
    await mkdir(settingsFolder(home), { recursive: true });
    // Sparse: no disk used, yet 300 MB for whoever reads it.
    const made = await run('truncate', ['-s', '300M', file]);
    assert.equal(made.code, 0, made.stderr);
    const app = await new App(home, { env: ENGLISH }).connect();
    try {
      const error = await waitFor('the boot failure card', () =>
        app.eval('main', "return document.querySelector('[role=alertdialog] .boot-failure__error')?.textContent ?? null"));
      assert.equal(error, 'settings file refused: larger than 16 MiB');
      const peak = await peakMemory(app.child.pid);
      // Reading the file whole would take at least its size on top of the
      // program's own (under 200 MiB at the card).
      assert.ok(peak < 300 * 1024 * 1024, `peak memory ${Math.round(peak / 1048576)} MiB stays below the file's size`);
      assert.equal((await stat(file)).size, 300 * 1024 * 1024, 'the file is left as it is');
    } finally {
      await app.stop();
      await home.dispose();
    }
  });
});
