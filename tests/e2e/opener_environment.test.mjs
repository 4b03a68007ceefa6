// The program sets variables for its WebKit processes (every collection of
// the script engine a full one; Skia on the CPU without a GPU). A link opened
// for the user starts the browser without them, and with a variable the user
// set by hand.
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { mkdir, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { bootedApp, waitFor } from './harness.mjs';

// The environment of each child of `pid` named `name`.
function childEnvironments(pid, name) {
  const out = [];
  for (const entry of readdirSync('/proc').filter((n) => /^\d+$/.test(n))) {
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (ppid !== pid || !readFileSync(`/proc/${entry}/comm`, 'utf8').startsWith(name)) continue;
      out.push(readFileSync(`/proc/${entry}/environ`, 'utf8').split('\0'));
    } catch {
      // gone meanwhile
    }
  }
  return out;
}

describe('a link opened for the user', () => {
  let booted;
  let dataHome;
  before(async () => {
    dataHome = await mkdtemp(path.join(os.tmpdir(), 'vellumio-e2e-browser-'));
    const applications = path.join(dataHome, 'applications');
    await mkdir(applications);
    const browser = path.join(dataHome, 'browser.sh');
    await writeFile(browser, `#!/bin/sh\nenv > "${dataHome}/env.part" && mv "${dataHome}/env.part" "${dataHome}/env"\n`, { mode: 0o755 });
    await writeFile(
      path.join(applications, 'fake-browser.desktop'),
      `[Desktop Entry]\nType=Application\nName=Fake browser\nExec=${browser} %u\nMimeType=x-scheme-handler/https;\n`,
    );
    await writeFile(path.join(applications, 'mimeapps.list'), '[Default Applications]\nx-scheme-handler/https=fake-browser.desktop\n');
    booted = await bootedApp({
      env: { XDG_DATA_HOME: dataHome, JSC_useGenerationalGC: undefined, WEBKIT_SKIA_ENABLE_CPU_RENDERING: '1' },
    });
  });
  after(async () => {
    await booted?.dispose();
    if (dataHome) await rm(dataHome, { recursive: true, force: true });
  });

  test('starts the browser without the variables the program set for WebKit', async () => {
    const answer = await booted.app.invoke('main', 'open_external_url', { url: 'https://example.org/' });
    assert.deepEqual(answer, { ok: true, value: null });
    const env = await waitFor('the fake browser to write its environment', async () => {
      const text = await readFile(path.join(dataHome, 'env'), 'utf8');
      return Object.fromEntries(text.split('\n').filter(Boolean).map((l) => [l.slice(0, l.indexOf('=')), l.slice(l.indexOf('=') + 1)]));
    });
    assert.equal(env.JSC_useGenerationalGC, undefined, 'set by the program for its web processes');
    assert.equal(env.WEBKIT_SKIA_ENABLE_CPU_RENDERING, '1', 'set by hand before the start');
    const web = childEnvironments(booted.app.child.pid, 'WebKitWebProces');
    assert.ok(web.length > 0, 'a web process of the program');
    for (const env of web) assert.ok(env.includes('JSC_useGenerationalGC=false'), 'the web process has it');
  });
});
