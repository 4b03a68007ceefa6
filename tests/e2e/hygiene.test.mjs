// What a run leaves behind on a composited desktop with an XEmbed system
// tray: no website-data folder in the runtime folder however the program
// ends, folders of ended runs swept at the next start, no GTK/GLib warnings
// on standard error, and the pages' console warnings and errors as the
// program's own lines.
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdirSync, readdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { App, makeHome, waitFor, run, startHelper, within } from './harness.mjs';

// GLib's own message form, e.g. "(vellumio:42): Gdk-CRITICAL **: …".
const GLIB_WARNING = /-(CRITICAL|WARNING) \*\*/;

function dataFolders(home) {
  return readdirSync(home.runtimeDir).filter((name) => name.startsWith('vellumio-webkit-'));
}

// Ways the program ends, each as a user or the session would end it.
const ENDINGS = [
  { name: 'quit_app from the overlay', end: (app) => app.invoke('main', 'quit_app').catch(() => {}), exit: { code: 0, signal: null } },
  { name: "the tray's quit", end: (app) => app.request({ op: 'tray', id: 'quit' }).catch(() => {}), exit: { code: 0, signal: null } },
  { name: 'SIGTERM', end: (app) => app.child.kill('SIGTERM'), exit: { code: null, signal: 'SIGTERM' } },
];

describe('a run on a composited desktop with a system tray', () => {
  const helpers = [];
  before(async () => {
    // xcompmgr names the window that owns the compositing-manager selection.
    helpers.push(await startHelper('xcompmgr', [], ['--name', '^xcompmgr$']));
    // The tray takes the program's stand-in icon, as trays without the
    // indicator protocol do.
    helpers.push(await startHelper('trayer', ['--edge', 'bottom'], ['--class', '^trayer$']));
  });
  after(async () => {
    for (const helper of helpers.reverse()) await helper.stop();
  });

  for (const ending of ENDINGS) {
    test(`ended by ${ending.name}, it leaves no website-data folder and no GTK warnings`, async () => {
      const home = await makeHome();
      const app = await new App(home).connect();
      try {
        await app.waitForBoot('main', 'app');
        assert.equal(dataFolders(home).length, 1, 'the run keeps its website data in a folder of its own');
        ending.end(app);
        assert.deepEqual(await app.ended(`the program to end by ${ending.name}`), ending.exit);
        assert.deepEqual(dataFolders(home), []);
        const warnings = app.stderr.split('\n').filter((line) => GLIB_WARNING.test(line));
        assert.deepEqual(warnings, []);
      } finally {
        await app.stop();
        await home.dispose();
      }
    });
  }

  test('a start removes the folders of ended runs and keeps those of running ones', async () => {
    const home = await makeHome();
    const ended = path.join(home.runtimeDir, 'vellumio-webkit-ended1');
    const running = path.join(home.runtimeDir, 'vellumio-webkit-alive1');
    const unrelated = path.join(home.runtimeDir, 'unrelated-webkit-ended1');
    for (const folder of [ended, running, unrelated]) {
      mkdirSync(folder);
      writeFileSync(path.join(folder, 'hsts-storage.sqlite'), 'data');
    }
    // Another run's process, alive: it holds its folder's lock. It waits for
    // the lock rather than giving up: the probe below takes it for an instant
    // and may do so before this process first tries.
    const owner = spawn('flock', [running, 'sleep', '600'], { stdio: 'ignore' });
    const ownerExited = new Promise((resolve) => owner.on('exit', resolve));
    let app;
    try {
      await waitFor('the other run to hold its folder', async () => (await run('flock', ['--nonblock', running, 'true'])).code !== 0);
      app = await new App(home).connect();
      await app.waitForBoot('main', 'app');
      const left = dataFolders(home);
      assert.equal(left.length, 2, left.join(', '));
      assert.ok(left.includes('vellumio-webkit-alive1'));
      assert.ok(!left.includes('vellumio-webkit-ended1'));
      assert.ok(readdirSync(home.runtimeDir).includes('unrelated-webkit-ended1'));
    } finally {
      owner.kill('SIGTERM');
      await within('the other run to end', ownerExited);
      await app?.stop();
      await home.dispose();
    }
  });

  test("the pages' console warnings and errors reach standard error as the program's lines", async () => {
    const home = await makeHome();
    const app = await new App(home).connect();
    try {
      await app.waitForBoot('main', 'app');
      await app.eval('main', 'console.log("hygiene-log"); console.warn("hygiene-warn", 2); console.error("hygiene-error"); return true;');
      await waitFor('the error line', () => app.stderr.includes('[Vellumio] page main: error: hygiene-error\n'));
      assert.match(app.stderr, /^\[Vellumio\] page main: warning: hygiene-warn 2$/m);
      assert.doesNotMatch(app.stderr, /\[Vellumio\] page main: .*hygiene-log/);
    } finally {
      await app.stop();
      await home.dispose();
    }
  });
});
