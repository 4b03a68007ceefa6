// Starts the real program (an e2e build) with a fresh configuration folder and
// talks to it through the test control channel. The suite runs inside
// xvfb-run + dbus-run-session (scripts/test.sh), so every program started here
// shares that display and session bus.
import assert from 'node:assert/strict';
import { spawn, execFile } from 'node:child_process';
import { mkdtemp, rm, access, mkdir, writeFile } from 'node:fs/promises';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import http from 'node:http';

export const BINARY = process.env.VELLUMIO_BINARY ?? path.resolve('build-e2e/src/vellumio');

export function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

// Waits for `promise` (or a function that makes it) at most `timeoutMs`;
// `what` names it in the failure. Every wait on something that only an event
// settles goes through here: a test waits with a bound, or it hangs the whole
// stage when the event never comes.
export async function within(what, promise, timeoutMs = 30000) {
  let timer;
  const late = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`timed out after ${timeoutMs} ms waiting for ${what}`)), timeoutMs);
  });
  try {
    return await Promise.race([typeof promise === 'function' ? promise() : promise, late]);
  } finally {
    clearTimeout(timer);
  }
}

// Polls `probe` until it answers a truthy value; `what` names it in the failure.
// The bound is wide: a step that takes a second on a quiet machine took ten
// times that with every core busy, and a wait that passes costs nothing more.
// A probe that never answers ends the wait at the bound as well.
export async function waitFor(what, probe, { timeoutMs = 30000, intervalMs = 50 } = {}) {
  const deadline = Date.now() + timeoutMs;
  let last;
  for (;;) {
    try {
      const value = await within(`${what} (a probe that did not answer)`, probe, Math.max(deadline - Date.now(), 1000));
      if (value) return value;
      last = value;
    } catch (error) {
      last = error;
    }
    if (Date.now() > deadline) {
      throw new Error(`timed out waiting for ${what} (last: ${last instanceof Error ? last.message : JSON.stringify(last)})`);
    }
    await sleep(intervalMs);
  }
}

export async function makeHome() {
  const root = await mkdtemp(path.join(os.tmpdir(), 'vellumio-e2e-'));
  return {
    root,
    configHome: path.join(root, 'config'),
    runtimeDir: root,
    socket: path.join(root, 'control.sock'),
    async dispose() {
      // WebKit may still be writing its data folder while the program ends.
      await rm(root, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
    },
  };
}

// One program process. `env` adds to (or, with undefined values, removes from)
// the inherited environment; `binary` runs another build than BINARY.
export class App {
  constructor(home, { env = {}, args = [], binary = BINARY } = {}) {
    this.home = home;
    const merged = {
      ...process.env,
      XDG_CONFIG_HOME: home.configHome,
      XDG_RUNTIME_DIR: home.runtimeDir,
      VELLUMIO_E2E_SOCKET: home.socket,
      // Error reports of the program under test go nowhere unless a test
      // points them at its own fake ingest server.
      VELLUMIO_E2E_DSN: 'http://0123456789abcdef0123456789abcdef@127.0.0.1:9/1',
      // Likewise the start-up update check asks a closed local port unless a
      // test runs its own fake update service.
      VELLUMIO_API_BASE_URL: 'http://127.0.0.1:9',
      ...env,
    };
    for (const [key, value] of Object.entries(merged)) if (value === undefined) delete merged[key];
    this.stdout = '';
    this.stderr = '';
    this.child = spawn(binary, args, { env: merged, stdio: ['ignore', 'pipe', 'pipe'] });
    this.child.stdout.on('data', (d) => (this.stdout += d));
    this.child.stderr.on('data', (d) => (this.stderr += d));
    this.exited = new Promise((resolve) => {
      this.child.on('exit', (code, signal) => resolve({ code, signal }));
    });
    this.exitInfo = null;
    this.exited.then((info) => (this.exitInfo = info));
  }

  async connect() {
    await waitFor('the control socket', async () => {
      if (this.exitInfo) throw new Error(`program exited: ${JSON.stringify(this.exitInfo)}\n${this.stderr}`);
      await access(this.home.socket);
      return true;
    });
    this.control = await ControlClient.open(this.home.socket);
    return this;
  }

  request(message) {
    return this.control.request(message);
  }

  async value(message) {
    const answer = await this.request(message);
    if (!answer.ok) throw new Error(`${JSON.stringify(message)} failed: ${answer.error}`);
    return answer.value;
  }

  eval(label, js) {
    return this.value({ op: 'eval', label, js });
  }

  // Calls one of the program's commands from a page, as the page bridge does.
  // Answers {ok, value} or {ok:false, error} with the plain rejection text.
  invoke(label, cmd, args = {}) {
    const js = `return window.__VELLUMIO__.invoke(${JSON.stringify(cmd)}, ${JSON.stringify(args)})
      .then((value) => ({ ok: true, value: value ?? null }), (error) => ({ ok: false, error, type: typeof error }));`;
    return this.eval(label, js);
  }

  async windows() {
    return this.value({ op: 'windows' });
  }

  async window(label) {
    return (await this.windows()).find((w) => w.label === label);
  }

  // A boot costs the program a second or so of processor time; on a machine
  // whose cores are all taken by others it stretched to 16 s, hence the wide
  // bound. The message says what the page last reported.
  async waitForBoot(label, marker) {
    return waitFor(
      `the ${label} page to boot as ${JSON.stringify(marker)}`,
      async () => {
        const seen = await this.eval(label, 'document.body ? (document.body.dataset.booted ?? null) : "no body"');
        if (seen !== marker) throw new Error(`the page reports ${JSON.stringify(seen)}`);
        return true;
      },
      { timeoutMs: 60000 },
    );
  }

  // The exit of the program, which `what` is waiting for; {code, signal}.
  async ended(what = 'the program to end', timeoutMs = 30000) {
    try {
      return await within(what, this.exited, timeoutMs);
    } catch (error) {
      error.message += `; the program still runs:\n${this.stderr.slice(-4000)}`;
      throw error;
    }
  }

  async stop() {
    this.control?.close();
    if (!this.exitInfo) {
      this.child.kill('SIGTERM');
      const timer = setTimeout(() => this.child.kill('SIGKILL'), 3000);
      await within('the program to end after SIGTERM and SIGKILL', this.exited, 20000);
      clearTimeout(timer);
    }
  }
}

// A request the program has not answered within this long will not be
// answered: the channel is given up, and so are the requests behind it.
const ANSWER_BOUND_MS = 90000;

export class ControlClient {
  static open(socketPath) {
    return within(
      'the control socket to accept the connection',
      new Promise((resolve, reject) => {
        const socket = net.createConnection(socketPath);
        socket.once('connect', () => resolve(new ControlClient(socket)));
        socket.once('error', reject);
      }),
    );
  }

  constructor(socket) {
    this.socket = socket;
    this.buffer = '';
    this.waiting = [];
    socket.setEncoding('utf8');
    socket.on('data', (chunk) => {
      this.buffer += chunk;
      let newline;
      while ((newline = this.buffer.indexOf('\n')) >= 0) {
        const line = this.buffer.slice(0, newline);
        this.buffer = this.buffer.slice(newline + 1);
        this.waiting.shift()?.resolve(JSON.parse(line));
      }
    });
    this.closed = false;
    const failAll = (error) => {
      for (const w of this.waiting.splice(0)) w.reject(error ?? new Error('control channel closed'));
    };
    socket.on('error', failAll);
    socket.on('close', () => {
      this.closed = true;
      failAll();
    });
  }

  // Requests are answered in order on one connection. Once the program has
  // gone, a request fails at once instead of waiting for an answer forever.
  request(message) {
    const answer = new Promise((resolve, reject) => {
      if (this.closed) return reject(new Error('control channel closed'));
      this.waiting.push({ resolve, reject });
      this.socket.write(`${JSON.stringify(message)}\n`);
    });
    return within(`the answer to ${JSON.stringify(message).slice(0, 120)}`, answer, ANSWER_BOUND_MS).catch((error) => {
      // Answers come in order: a late one would be taken for the next.
      if (!this.closed) this.close();
      throw error;
    });
  }

  close() {
    this.socket.destroy();
  }
}

// A fake error-report ingest server on 127.0.0.1 that records every request.
export async function startFakeIngest() {
  const requests = [];
  const server = http.createServer((req, res) => {
    const chunks = [];
    req.on('data', (c) => chunks.push(c));
    req.on('end', () => {
      requests.push({ method: req.method, url: req.url, headers: req.headers, body: Buffer.concat(chunks).toString('utf8') });
      res.writeHead(200, { 'content-type': 'application/json' });
      res.end('{}');
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  return {
    requests,
    dsn: `http://0123456789abcdef0123456789abcdef@127.0.0.1:${port}/42`,
    // Every event item of every envelope received so far.
    events() {
      const events = [];
      for (const r of requests) {
        const lines = r.body.split('\n');
        for (let i = 1; i + 1 < lines.length; i += 2) {
          const header = JSON.parse(lines[i]);
          if (header.type === 'event') events.push(JSON.parse(lines[i + 1]));
        }
      }
      return events;
    },
    close: () => {
      server.closeAllConnections();
      return within('the fake ingest server to close', new Promise((resolve) => server.close(resolve)));
    },
  };
}

export function run(command, args, options = {}) {
  return new Promise((resolve) => {
    execFile(command, args, { timeout: 20000, ...options }, (error, stdout, stderr) => {
      resolve({ code: error ? (error.code ?? 1) : 0, stdout, stderr });
    });
  });
}

// X window ids of mapped top-level windows whose name matches `pattern`.
export async function xWindows(pattern) {
  const { stdout } = await run('xdotool', ['search', '--onlyvisible', '--name', pattern]);
  return stdout.split('\n').filter(Boolean);
}

// A desktop program on the suite's display, once `ready` holds; it is stopped
// with stop(). One that exits early fails the wait at once.
async function startDesktopProgram(command, args, what, ready) {
  const child = spawn(command, args, { stdio: 'ignore' });
  let exitCode = null;
  const exited = new Promise((resolve) => child.on('exit', (code) => resolve((exitCode = code ?? -1))));
  await waitFor(what, async () => {
    if (exitCode !== null) throw new Error(`${command} exited with ${exitCode}`);
    return ready();
  });
  return {
    async stop() {
      if (exitCode === null) child.kill('SIGTERM');
      const timer = setTimeout(() => child.kill('SIGKILL'), 5000);
      await within(`${command} to end`, exited);
      clearTimeout(timer);
    },
  };
}

// A desktop helper on the suite's display, once `probe` finds its window.
export function startHelper(command, args, probe) {
  return startDesktopProgram(command, args, `${command} to take the screen`, async () =>
    (await run('xdotool', ['search', ...probe])).stdout.trim() !== '');
}

// openbox on the suite's display, once it names itself the window manager.
export function startOpenbox() {
  return startDesktopProgram('openbox', ['--sm-disable'], 'openbox to manage the screen', async () => {
    const root = await run('xprop', ['-root', '_NET_SUPPORTING_WM_CHECK']);
    const id = root.stdout.match(/window id # (0x[0-9a-f]+)/i)?.[1];
    if (!id) return false;
    return (await run('xprop', ['-id', id, '_NET_WM_NAME'])).stdout.includes('"Openbox"');
  });
}

// The usual fixture of a test file: the program on a fresh home, its overlay
// page booted. `wm` starts openbox first; `settings` is written as the home's
// settings.json before the start; `env`, `args` and `binary` go to App.
// dispose() stops what was started, the program first; a failed start disposes
// of what it had started before it throws.
export async function bootedApp({ wm = false, settings, env, args, binary } = {}) {
  const booted = {
    app: undefined,
    home: undefined,
    wm: undefined,
    settingsFile: undefined,
    async dispose() {
      await booted.app?.stop();
      await booted.home?.dispose();
      await booted.wm?.stop();
    },
  };
  try {
    if (wm) booted.wm = await startOpenbox();
    booted.home = await makeHome();
    const folder = path.join(booted.home.configHome, 'br.korvane.vellumio');
    booted.settingsFile = path.join(folder, 'settings.json');
    if (settings) {
      await mkdir(folder, { recursive: true });
      await writeFile(booted.settingsFile, JSON.stringify(settings));
    }
    booted.app = await new App(booted.home, { env, args, binary }).connect();
    await booted.app.waitForBoot('main', 'app');
  } catch (error) {
    await booted.dispose();
    throw error;
  }
  return booted;
}

// Screen coordinates of the centre of the first element matching `selector`.
export async function centreOf(app, selector) {
  const win = await app.window('main');
  const rect = await app.eval(
    'main',
    `const r = document.querySelector(${JSON.stringify(selector)})?.getBoundingClientRect();
     return r ? { x: r.x + r.width / 2, y: r.y + r.height / 2 } : null;`,
  );
  assert.ok(rect, `${selector} is shown`);
  return { x: Math.round(win.x + rect.x), y: Math.round(win.y + rect.y) };
}

// Real key presses and pointer moves on the suite's display; a failed call
// fails the test.
export async function xdotool(...args) {
  const done = await run('xdotool', args);
  assert.equal(done.code, 0, done.stderr);
}

// The environment of a program that speaks English whatever the machine's locale.
export const ENGLISH = { LANGUAGE: undefined, LC_ALL: undefined, LC_MESSAGES: undefined, LANG: 'en_US.UTF-8' };

export async function xScreenshot(file) {
  return run('import', ['-window', 'root', file]);
}

// A fake update service on 127.0.0.1. Answers GET /api/app/version with
// `answer` ({status, body}, or null to drop the connection unanswered, as a
// dead service would); while `held`, answers wait until release() (so the
// page has subscribed before the start-up check can tell it anything).
// `abandoned` counts the held requests whose client gave up waiting.
export async function startFakeUpdateService() {
  const service = {
    requests: [],
    abandoned: 0,
    answer: { status: 200, body: '{"appVersion":"1.2.0"}' },
    held: true,
    waiting: [],
    release() {
      this.held = false;
      for (const send of this.waiting.splice(0)) send();
    },
  };
  const server = http.createServer((req, res) => {
    service.requests.push({ method: req.method, url: req.url, headers: req.headers });
    const send = () => {
      if (service.answer === null) {
        req.socket.destroy();
        return;
      }
      const { status, body } = service.answer;
      res.writeHead(status, { 'content-type': 'application/json' });
      res.end(body);
    };
    res.on('close', () => {
      if (!res.writableEnded) service.abandoned += 1;
    });
    if (service.held) service.waiting.push(send);
    else send();
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  service.base = `http://127.0.0.1:${server.address().port}`;
  service.close = () => {
    server.closeAllConnections();
    return within('the fake update service to close', new Promise((resolve) => server.close(resolve)));
  };
  return service;
}
