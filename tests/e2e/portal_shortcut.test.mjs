// The system-wide shortcut on Wayland sessions: bound through the desktop
// portal's global shortcuts when the session bus offers them (here a fake
// portal that records the calls and fires shortcuts on request), the X11 key
// grab otherwise.
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtemp, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { App, makeHome, waitFor, run, within } from './harness.mjs';
import readline from 'node:readline';

const FAKE_PORTAL = path.join(path.dirname(fileURLToPath(import.meta.url)), 'fake_portal.py');
// Debian's interpreter, which has python3-dbus and python3-gi.
const PYTHON = '/usr/bin/python3';
// The program keeps to X11 (Xvfb here); the variable only says "Wayland session".
const WAYLAND = { WAYLAND_DISPLAY: 'wayland-vellumio-test' };
const SHOW_HIDE = 'CmdOrCtrl+Shift+D';

// The fake portal on the suite's session bus (or the bus `env` names), until stop().
async function startFakePortal(args = [], env = {}) {
  const child = spawn(PYTHON, [FAKE_PORTAL, ...args], { stdio: ['pipe', 'pipe', 'inherit'], env: { ...process.env, ...env } });
  const events = [];
  let buffer = '';
  child.stdout.setEncoding('utf8');
  child.stdout.on('data', (chunk) => {
    buffer += chunk;
    let newline;
    while ((newline = buffer.indexOf('\n')) >= 0) {
      events.push(JSON.parse(buffer.slice(0, newline)));
      buffer = buffer.slice(newline + 1);
    }
  });
  const exited = new Promise((resolve) => child.on('exit', resolve));
  await waitFor('the fake portal to own its name', () => events.some((e) => e.ready));
  return {
    events,
    calls: (name) => events.filter((e) => e.call === name),
    send(command) {
      child.stdin.write(`${JSON.stringify(command)}\n`);
    },
    async stop() {
      child.stdin.end();
      await within('the fake portal to end', exited);
    },
  };
}

async function overlayVisible(app) {
  return (await app.window('main')).visible;
}

// The shortcuts last bound, as [id, preferred trigger] pairs.
function lastBound(portal) {
  const binds = portal.calls('BindShortcuts');
  return binds.at(-1)?.shortcuts.map(([id, properties]) => [id, properties.preferred_trigger]);
}

describe('the shortcut through the desktop portal', () => {
  let portal;
  let home;
  let app;

  before(async () => {
    portal = await startFakePortal();
    home = await makeHome();
    app = await new App(home, { env: WAYLAND }).connect();
    await app.waitForBoot('main', 'app');
  });
  after(async () => {
    await app?.stop();
    await home?.dispose();
    await portal?.stop();
  });

  // Fires the shortcut `id` once and waits for the overlay to become `visible`.
  async function activate(id, visible) {
    portal.send({ activate: id });
    await waitFor(`the overlay to be ${visible ? 'shown' : 'hidden'} by ${id}`, async () => (await overlayVisible(app)) === visible);
  }

  test('starting binds the show/hide binding in a portal session, with it as the preferred trigger', async () => {
    await waitFor('the binding', () => lastBound(portal));
    // The program names itself first: outside a sandbox the portal cannot know it.
    assert.deepEqual(portal.events.find((e) => e.call), { call: 'Register', app_id: 'br.korvane.vellumio' });
    assert.equal(portal.calls('CreateSession').length, 1);
    const [bind] = portal.calls('BindShortcuts');
    assert.deepEqual(bind.shortcuts, [[SHOW_HIDE, { description: 'Show/Hide App', preferred_trigger: 'CTRL+SHIFT+d' }]]);
    assert.match(bind.session, /^\/org\/freedesktop\/portal\/desktop\/session\//);
    assert.deepEqual(await app.value({ op: 'shortcuts' }), [SHOW_HIDE]);
  });

  test('Activated hides and shows the overlay', async () => {
    assert.equal(await overlayVisible(app), true);
    await activate(SHOW_HIDE, false);
    await activate(SHOW_HIDE, true);
  });

  test('set_shortcut binds the new combination in a new session and the old one no longer toggles', async () => {
    const sessions = portal.calls('CreateSession').length;
    const answer = await app.invoke('main', 'set_shortcut', { key: 'key_binding_show_hide_app', value: 'Control+Alt+K' });
    assert.deepEqual(answer, { ok: true, value: { success: true } });
    assert.deepEqual(lastBound(portal), [['CmdOrCtrl+Alt+K', 'CTRL+ALT+k']]);
    assert.ok(portal.calls('CreateSession').length > sessions);
    // The session that held the old binding was closed.
    const closed = portal.calls('Close').map((c) => c.session);
    assert.ok(closed.includes(portal.calls('BindShortcuts')[0].session));
    assert.deepEqual(await app.value({ op: 'shortcuts' }), ['CmdOrCtrl+Alt+K']);

    // The old id, fired on the new session, is not ours any more; the new one
    // toggles (were both to toggle, the two presses would cancel out).
    portal.send({ activate: SHOW_HIDE });
    await activate('CmdOrCtrl+Alt+K', false);
    await activate('CmdOrCtrl+Alt+K', true);
  });

  test('can_register_shortcut probes through the portal and leaves the binding as it was', async () => {
    const free = await app.invoke('main', 'can_register_shortcut', { value: 'Control+Shift+F9' });
    assert.deepEqual(free, { ok: true, value: true });
    assert.deepEqual(lastBound(portal), [['CmdOrCtrl+Alt+K', 'CTRL+ALT+k']]);
    assert.deepEqual(await app.value({ op: 'shortcuts' }), ['CmdOrCtrl+Alt+K']);
  });

  const REFUSALS = [
    { answer: 'other', what: 'the user chose another trigger', value: 'Control+Shift+F10' },
    { answer: 'cancel', what: 'the user cancelled', value: 'Control+Shift+F11' },
  ];
  for (const { answer, what, value } of REFUSALS) {
    test(`a probe fails like a held grab when ${what}; the binding still toggles`, async () => {
      portal.send({ answer });
      await waitFor('the fake portal to take the answer', () => portal.events.some((e) => e.answer === answer));
      const probe = await app.invoke('main', 'can_register_shortcut', { value });
      portal.send({ answer: 'bind' });
      await waitFor('the fake portal to bind again', () => portal.events.at(-1)?.answer === 'bind');
      assert.deepEqual(probe, { ok: true, value: false });
      assert.deepEqual(await app.value({ op: 'shortcuts' }), ['CmdOrCtrl+Alt+K']);
      await activate('CmdOrCtrl+Alt+K', false);
      await activate('CmdOrCtrl+Alt+K', true);
    });
  }

  test('reset_shortcuts_tab binds the default again', async () => {
    const answer = await app.invoke('main', 'reset_shortcuts_tab');
    assert.equal(answer.ok, true);
    assert.deepEqual(lastBound(portal), [[SHOW_HIDE, 'CTRL+SHIFT+d']]);
    await activate(SHOW_HIDE, false);
    await activate(SHOW_HIDE, true);
  });
});

// Presses `keys` on the X server and waits until the overlay shows `visible`.
async function pressUntil(app, keys, visible) {
  const pressed = await run('xdotool', ['key', '--clearmodifiers', keys]);
  assert.equal(pressed.code, 0, pressed.stderr);
  await waitFor(`the overlay to be ${visible ? 'shown' : 'hidden'} after ${keys}`, async () => (await overlayVisible(app)) === visible);
}

const WITHOUT_PORTAL = [
  { name: 'no portal on the bus', portalArgs: null },
  { name: 'a portal without global shortcuts', portalArgs: ['--without-shortcuts'] },
];

for (const { name, portalArgs } of WITHOUT_PORTAL) {
  describe(`a Wayland session with ${name}`, () => {
    let portal;
    let home;
    let app;
    before(async () => {
      if (portalArgs) portal = await startFakePortal(portalArgs);
      home = await makeHome();
      app = await new App(home, { env: WAYLAND }).connect();
      await app.waitForBoot('main', 'app');
    });
    after(async () => {
      await app?.stop();
      await home?.dispose();
      await portal?.stop();
    });

    test('the show/hide binding is grabbed on the X server and toggles the overlay', async () => {
      assert.deepEqual(await app.value({ op: 'shortcuts' }), [SHOW_HIDE]);
      await pressUntil(app, 'ctrl+shift+d', false);
      await pressUntil(app, 'ctrl+shift+d', true);
      if (portal) {
        assert.ok(portal.calls('Get').length > 0, 'the portal was asked for global shortcuts');
        assert.equal(portal.calls('CreateSession').length, 0);
      }
    });
  });
}

// A session bus of the test's own, so that it can be killed. It gets a
// runtime folder of its own: the accessibility bus it starts for the program
// keeps its socket there (else in ~/.cache/at-spi/bus_<display>, the path of
// the accessibility bus of the tests' own session bus), so that dying with it
// does not take away the socket every later program on the display connects to.
async function startPrivateBus() {
  const runtime = await mkdtemp(path.join(os.tmpdir(), 'vellumio-bus-'));
  const child = spawn('dbus-daemon', ['--session', '--nofork', '--nopidfile', '--print-address=1'], {
    stdio: ['ignore', 'pipe', 'inherit'],
    env: { ...process.env, XDG_RUNTIME_DIR: runtime },
  });
  const exited = new Promise((resolve) => child.on('exit', resolve));
  const address = await within(
    'the private dbus-daemon to print its address',
    new Promise((resolve, reject) => {
      readline.createInterface({ input: child.stdout }).once('line', resolve);
      child.once('exit', (code) => reject(new Error(`dbus-daemon exited with ${code}`)));
    }),
  );
  return {
    env: { DBUS_SESSION_BUS_ADDRESS: address },
    async kill() {
      child.kill('SIGKILL');
      await within('the private dbus-daemon to end', exited);
      await rm(runtime, { recursive: true, force: true });
    },
  };
}

describe('a session bus that goes away', () => {
  let bus;
  let portal;
  let home;
  let app;
  before(async () => {
    bus = await startPrivateBus();
    portal = await startFakePortal([], bus.env);
    home = await makeHome();
    app = await new App(home, { env: { ...WAYLAND, ...bus.env } }).connect();
    await app.waitForBoot('main', 'app');
    await waitFor('the binding', () => lastBound(portal));
  });
  after(async () => {
    await app?.stop();
    await home?.dispose();
    await portal?.stop().catch(() => {});
    await bus?.kill();
  });

  test('leaves the program running and says so', async () => {
    await bus.kill();
    await waitFor('the program to see the bus go', async () => {
      if (app.exitInfo) throw new Error(`the program ended: ${JSON.stringify(app.exitInfo)}\n${app.stderr}`);
      return app.stderr.includes('the session bus went away; running on without it');
    });
    // Answered after the bus's end was handled, where GDBus's exit on close
    // would already have ended the program.
    assert.deepEqual(await app.invoke('main', 'get_app_version'), { ok: true, value: '1.1.101' });
    assert.equal((await app.window('main')).visible, true);
    assert.equal(app.exitInfo, null);
  });
});
