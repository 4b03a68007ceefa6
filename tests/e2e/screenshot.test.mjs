// The toolbar's screenshot under Xvfb: the overlay hidden, the desktop one
// colour, and the written PNG read back three ways (our own chunk reader,
// ImageMagick's libpng decoder, Python's zlib). Also the two events the
// overlay page receives around a screenshot, a failure's answer, and two
// screenshots in a row.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdir, readFile, readdir, rename, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { App, makeHome, run, waitFor, xScreenshot } from './harness.mjs';

const DESK = [0x12, 0x34, 0x56, 255];

function chunksOf(png) {
  assert.deepEqual([...png.subarray(0, 8)], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  const chunks = [];
  for (let at = 8; at < png.length; ) {
    const length = png.readUInt32BE(at);
    chunks.push({ type: png.toString('latin1', at + 4, at + 8), data: png.subarray(at + 8, at + 8 + length) });
    at += 12 + length;
  }
  return chunks;
}

function assertEveryPixel(rgba, count, what) {
  assert.equal(rgba.length, count * 4, `${what}: bytes`);
  for (let i = 0; i < rgba.length; i += 4) {
    if (rgba[i] !== DESK[0] || rgba[i + 1] !== DESK[1] || rgba[i + 2] !== DESK[2] || rgba[i + 3] !== DESK[3]) {
      assert.fail(`${what}: pixel ${i / 4} is ${[...rgba.subarray(i, i + 4)]}`);
    }
  }
}

// The PNG row filters undone (bytes per pixel 4).
function unfilter(filtered, width, height) {
  const stride = width * 4;
  const out = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const type = filtered[y * (stride + 1)];
    const row = filtered.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const at = y * stride;
    for (let i = 0; i < stride; i++) {
      const a = i >= 4 ? out[at + i - 4] : 0;
      const b = y > 0 ? out[at - stride + i] : 0;
      const c = y > 0 && i >= 4 ? out[at - stride + i - 4] : 0;
      let predicted = 0;
      if (type === 1) predicted = a;
      else if (type === 2) predicted = b;
      else if (type === 3) predicted = (a + b) >> 1;
      else if (type === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      } else assert.equal(type, 0, `row ${y} filter`);
      out[at + i] = (row[i] + predicted) & 0xff;
    }
  }
  return out;
}

function stdoutBytes(command, args) {
  return new Promise((resolve, reject) => {
    execFile(command, args, { encoding: 'buffer', maxBuffer: 64 * 1024 * 1024, timeout: 20000 }, (error, stdout, stderr) =>
      error ? reject(new Error(`${command}: ${error.message} ${stderr}`)) : resolve(stdout),
    );
  });
}

// Python's zlib inflates the IDAT chunks joined, checking the Adler-32.
const PYTHON_INFLATE = `
import sys, struct, zlib
png = open(sys.argv[1], 'rb').read()
at, idat = 8, b''
while at < len(png):
    length, kind = struct.unpack('>I4s', png[at:at + 8])
    if kind == b'IDAT':
        idat += png[at + 8:at + 8 + length]
    at += 12 + length
d = zlib.decompressobj()
rows = d.decompress(idat) + d.flush()
assert d.eof and not d.unused_data, 'the stream does not end where the IDAT chunks do'
sys.stdout.buffer.write(rows)
`;

// The answer as the page sees it: the control channel's own JSON writing
// does not keep the order of members.
async function takeScreenshot(app) {
  const text = await app.eval(
    'main',
    `return window.__VELLUMIO__.invoke('take_screenshot', {}).then(
       (value) => JSON.stringify({ ok: true, value }), (error) => JSON.stringify({ ok: false, error }));`,
  );
  return JSON.parse(text);
}

async function firstMonitor() {
  const { stdout } = await run('xrandr', ['--listmonitors']);
  const match = /^\s*0: \S+ (\d+)\/\d+x(\d+)\/\d+\+(\d+)\+(\d+)/m.exec(stdout);
  assert.ok(match, stdout);
  return { width: Number(match[1]), height: Number(match[2]) };
}

test('a screenshot of a one-colour desktop, read back exactly; failures still show the toolbar', async () => {
  const home = await makeHome();
  const shots = path.join(home.root, 'shots');
  const settingsFolder = path.join(home.configHome, 'br.korvane.vellumio');
  const settingsFile = path.join(settingsFolder, 'settings.json');
  const storeFolder = async (folder) => {
    const settings = JSON.parse(await readFile(settingsFile, 'utf8').catch(() => '{}'));
    settings.screenshot_folder = folder;
    await writeFile(`${settingsFile}.test`, JSON.stringify(settings));
    await rename(`${settingsFile}.test`, settingsFile);
  };
  await mkdir(settingsFolder, { recursive: true });
  // A stored folder counts only while it exists.
  await mkdir(shots);
  await storeFolder(shots);
  let app;
  try {
    app = await new App(home).connect();
    await app.waitForBoot('main', 'app');
    await waitFor('the overlay to be shown', async () => (await app.window('main'))?.visible === true);
    await app.value({ op: 'tray', id: 'toggle_app' });
    await waitFor('the overlay to be hidden', async () => (await app.window('main'))?.visible === false);
    // The program stays connected, so the server keeps this background.
    assert.equal((await run('xsetroot', ['-solid', '#123456'])).code, 0);
    const probe = path.join(home.root, 'probe.png');
    await waitFor('the desktop to turn #123456', async () => {
      await xScreenshot(probe);
      const { stdout } = await run('convert', [probe, '-format', '%[hex:p{1000,500}]', 'info:']);
      return stdout.trim().toLowerCase().startsWith('123456');
    });

    await app.eval(
      'main',
      `window.__shotEvents = [];
       window.electronAPI.onHideForScreenshot(() => window.__shotEvents.push(['hide', performance.now()]));
       window.electronAPI.onShowAfterScreenshot(() => window.__shotEvents.push(['show', performance.now()]));
       return true;`,
    );
    // Listening is itself a command; once a later one answers, both listeners are in place.
    await app.invoke('main', 'no_such_command');
    const events = async (count) =>
      waitFor(`${count} screenshot events`, async () => {
        const seen = await app.eval('main', 'window.__shotEvents');
        return seen.length >= count ? seen : null;
      });

    const answer = await takeScreenshot(app);
    assert.equal(answer.ok, true, answer.error);
    // Members in byte order of their names, as the page receives them.
    assert.deepEqual(Object.keys(answer.value), ['filepath', 'success']);
    assert.equal(answer.value.success, true);
    assert.match(answer.value.filepath, /\/shots\/Vellumio_\d{4}-\d\d-\d\dT\d\d-\d\d-\d\d\.png$/);

    const [hide, show] = await events(2);
    assert.deepEqual([hide[0], show[0]], ['hide', 'show']);
    assert.ok(show[1] - hide[1] >= 100, `the toolbar came back after ${show[1] - hide[1]} ms`);

    const { width, height } = await firstMonitor();
    const png = await readFile(answer.value.filepath);
    const chunks = chunksOf(png);
    const types = chunks.map((c) => c.type);
    assert.equal(types[0], 'IHDR');
    assert.equal(types.at(-1), 'IEND');
    assert.ok(types.length >= 3 && types.slice(1, -1).every((t) => t === 'IDAT'), types.join(' '));
    const ihdr = chunks[0].data;
    assert.deepEqual([ihdr.readUInt32BE(0), ihdr.readUInt32BE(4)], [width, height]);
    assert.deepEqual([...ihdr.subarray(8)], [8, 6, 0, 0, 0]);

    // libpng, through ImageMagick's PNG reader.
    const decoded = await stdoutBytes('convert', [answer.value.filepath, '-depth', '8', 'rgba:-']);
    assertEveryPixel(decoded, width * height, 'libpng');
    // Python's zlib, and the row filters undone here.
    const rows = await stdoutBytes('python3', ['-c', PYTHON_INFLATE, answer.value.filepath]);
    assertEveryPixel(unfilter(rows, width, height), width * height, "Python's zlib");

    // Two more at once: each gets its own file, one after the other.
    const [second, third] = await Promise.all([takeScreenshot(app), takeScreenshot(app)]);
    assert.equal(second.ok && third.ok, true);
    assert.equal(new Set([answer.value.filepath, second.value.filepath, third.value.filepath]).size, 3);
    assert.equal((await readdir(shots)).length, 3);
    const order = (await events(6)).slice(2).map(([name]) => name);
    assert.deepEqual(order, ['hide', 'show', 'hide', 'show']);

    // A folder that is a regular file: the answer says so, the toolbar comes back.
    const blocker = path.join(home.root, 'a-file');
    await writeFile(blocker, 'x');
    await storeFolder(blocker);
    const failed = await takeScreenshot(app);
    assert.equal(failed.ok, true, failed.error);
    assert.deepEqual(Object.keys(failed.value), ['error', 'success']);
    assert.equal(failed.value.success, false);
    assert.equal(typeof failed.value.error, 'string');
    assert.deepEqual((await events(8)).slice(6).map(([name]) => name), ['hide', 'show']);
    assert.equal(JSON.parse(await readFile(settingsFile, 'utf8')).screenshot_folder, blocker);
    // Capturing on its own display connection leaves GLib and Xlib quiet.
    assert.doesNotMatch(app.stderr, /-(CRITICAL|WARNING) \*\*|X Error/);
  } finally {
    // Later tests on this display find the default background again.
    await run('xsetroot', ['-def']);
    await app?.stop();
    await home.dispose();
  }
});
