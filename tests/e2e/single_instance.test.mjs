// The single-instance guard when its runtime folder is in an odd state, and
// when something other than a later start talks to its socket.
import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync, statSync } from 'node:fs';
import { chmod, chown, mkdir, writeFile } from 'node:fs/promises';
import net from 'node:net';
import path from 'node:path';
import { App, makeHome, waitFor, xWindows, run, sleep, within } from './harness.mjs';

const APP_ID = 'br.korvane.vellumio';

async function overlayCount() {
  return (await xWindows('^Vellumio$')).length;
}

async function exitOf(app) {
  const exit = await Promise.race([app.exited, new Promise((r) => setTimeout(() => r('hang'), 15000))]);
  if (exit === 'hang') await app.stop();
  return exit;
}

function rssKiB(pid) {
  return Number(/^VmRSS:\s+(\d+)/m.exec(readFileSync(`/proc/${pid}/status`, 'utf8'))[1]);
}

// A socket file whose process has ended, as a killed instance leaves it.
async function staleSocket(file) {
  const { code, stderr } = await run('python3', ['-c', 'import socket,sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])', file]);
  assert.equal(code, 0, stderr);
}

const NOT_STARTING = /^\[Vellumio\] not starting, another instance may be running: .*\.lock/m;
const UNREACHABLE = /^\[Vellumio\] another instance is running, but it cannot be reached: .*\.sock is not a socket$/m;
// Not a lock held by anyone: the folder the lock would be in is not private.
const NO_RUNTIME_FOLDER =
  /^\[Vellumio\] not starting, no private folder for the lock and socket: XDG_RUNTIME_DIR is not set, and .*-\d+ is not a private folder of this user$/m;
const NO_LISTENER = /^\[Vellumio\] later starts cannot reach this instance: .*\.sock/m;

// Each case: how the runtime folder is prepared, then two starts.
const CASES = [
  {
    name: 'XDG_RUNTIME_DIR names a folder that does not exist',
    runtime: (home) => path.join(home.root, 'missing'),
    // The fallback is in the temporary folder: this run's own, so that other
    // runs of the suite by the same user never share it.
    env: (home) => ({ TMPDIR: home.root }),
    handover: true,
    after: (home, runtime) => {
      assert.equal(existsSync(runtime), false, 'the runtime folder is never created');
      const fallback = statSync(path.join(home.root, `${APP_ID}-${process.getuid()}`));
      assert.ok(fallback.isDirectory());
      assert.equal(fallback.mode & 0o777, 0o700);
      assert.equal(fallback.uid, process.getuid());
    },
  },
  {
    name: 'no XDG_RUNTIME_DIR, and the fallback name held by a folder open to others',
    env: (home) => ({ XDG_RUNTIME_DIR: undefined, TMPDIR: home.root }),
    prepare: async (_runtime, home) => {
      // Another user's, where the tests run as root; else ours but open to all.
      const fallback = path.join(home.root, `${APP_ID}-${process.getuid()}`);
      await mkdir(fallback);
      await chmod(fallback, 0o777);
      if (process.getuid() === 0) await chown(fallback, 65534, 65534);
    },
    firstExits: true,
    stderr: [NO_RUNTIME_FOLDER, NO_RUNTIME_FOLDER],
  },
  {
    name: 'a stale socket at the socket path',
    prepare: (runtime) => staleSocket(path.join(runtime, `${APP_ID}.sock`)),
    handover: true,
  },
  {
    name: 'a folder at the lock path',
    prepare: (runtime) => mkdir(path.join(runtime, `${APP_ID}.lock`)),
    firstExits: true,
    stderr: [NOT_STARTING, NOT_STARTING],
  },
  {
    name: 'a folder at the socket path',
    prepare: (runtime) => mkdir(path.join(runtime, `${APP_ID}.sock`)),
    stderr: [NO_LISTENER, UNREACHABLE],
    after: (home, runtime) => assert.ok(existsSync(path.join(runtime, `${APP_ID}.sock`))),
  },
  {
    name: 'a regular file at the socket path',
    prepare: (runtime) => writeFile(path.join(runtime, `${APP_ID}.sock`), 'not ours'),
    stderr: [NO_LISTENER, UNREACHABLE],
    after: (home, runtime) => assert.equal(readFileSync(path.join(runtime, `${APP_ID}.sock`), 'utf8'), 'not ours'),
  },
];

describe('two starts with an odd runtime folder leave at most one overlay', () => {
  for (const c of CASES) {
    test(c.name, async () => {
      const home = await makeHome();
      const runtime = c.runtime ? c.runtime(home) : home.runtimeDir;
      const env = { XDG_RUNTIME_DIR: runtime, ...c.env?.(home) };
      await c.prepare?.(runtime, home);
      const first = new App(home, { env });
      try {
        if (c.firstExits) {
          assert.deepEqual(await exitOf(first), { code: 1, signal: null });
        } else {
          await first.connect();
          await first.waitForBoot('main', 'app');
          await waitFor('the overlay to be mapped', async () => (await overlayCount()) === 1);
          if (c.handover) await first.invoke('main', 'hide_app');
        }
        const second = new App(home, { env });
        const exit = await exitOf(second);
        if (c.handover) {
          assert.deepEqual(exit, { code: 0, signal: null });
          assert.equal(second.stderr, '');
          await waitFor('the running overlay to be shown again', async () => (await first.window('main')).visible);
        } else {
          assert.deepEqual(exit, { code: 1, signal: null });
        }
        if (c.stderr) {
          assert.match(first.stderr, c.stderr[0]);
          assert.match(second.stderr, c.stderr[1]);
        }
        assert.equal(first.exitInfo, c.firstExits ? first.exitInfo : null, 'the first instance still runs');
        await waitFor('the overlay count to settle', async () => (await overlayCount()) === (c.firstExits ? 0 : 1));
        await c.after?.(home, runtime);
      } finally {
        await first.stop();
        await home.dispose();
      }
    });
  }
});

describe('a stray client of the start socket', () => {
  test('an endless line and idle connections are dropped; a later start still gets through', async () => {
    const home = await makeHome();
    const first = await new App(home).connect();
    const socketPath = path.join(home.runtimeDir, `${APP_ID}.sock`);
    const open = (client) =>
      within('a client of the start socket to connect', new Promise((resolve, reject) => client.once('connect', resolve).once('error', reject)));
    try {
      await first.waitForBoot('main', 'app');
      const before = rssKiB(first.child.pid);

      // 300 MB without a line end: the instance hangs up long before.
      const flood = net.createConnection(socketPath);
      await open(flood);
      let closed = false;
      flood.on('error', () => (closed = true)).on('close', () => (closed = true));
      const chunk = Buffer.alloc(1 << 20, 'a');
      let sent = 0;
      while (!closed && sent < 300 << 20) {
        if (!flood.write(chunk)) await within('the flooding client to drain or be dropped', new Promise((r) => flood.once('drain', r).once('close', r)));
        sent += chunk.length;
      }
      await waitFor('the flooding client to be dropped', () => closed);
      flood.destroy();
      assert.ok(sent < 300 << 20, `dropped after ${sent} bytes`);
      const growthMiB = (rssKiB(first.child.pid) - before) / 1024;
      assert.ok(growthMiB < 32, `resident memory grew by ${growthMiB.toFixed(1)} MiB`);

      // Far more idle connections than the instance keeps; a genuine start
      // made while they are open still reaches it.
      const idle = [];
      while (idle.length < 40) {
        // One at a time: the listen queue is short, and a full one is not
        // what is tested here.
        const client = net.createConnection(socketPath);
        const connected = await open(client).then(() => true, () => false);
        if (!connected) {
          await sleep(20);
          continue;
        }
        client.on('error', () => {});
        client.closedByPeer = new Promise((r) => client.once('close', r));
        idle.push(client);
      }
      await first.invoke('main', 'hide_app');
      const second = new App(home);
      assert.deepEqual(await exitOf(second), { code: 0, signal: null });
      assert.equal(second.stderr, '');
      await waitFor('the running overlay to be shown again', async () => (await first.window('main')).visible);
      await within('the instance to drop the idle clients', Promise.all(idle.map((c) => c.closedByPeer)));
      assert.equal(first.exitInfo, null);
    } finally {
      await first.stop();
      await home.dispose();
    }
  });
});
