// Each kind of entry a user (or a dotfile manager, or a crash) can leave at
// the settings path, met by the real program at start: the overlay page boots
// or shows its load-failure card, get_settings answers the settings or the
// same error, the tray's reset never turns the entry into a file, and the
// path is exactly as it was when the program ends.
import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { chmod, chown, lchown, lstat, mkdir, readdir, readFile, readlink, rename, rm, stat, symlink, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { App, makeHome, run, waitFor } from './harness.mjs';

const mkfifo = async (file) => {
  const made = await run('mkfifo', [file]);
  assert.equal(made.code, 0, made.stderr);
};

const CASES = [
  { name: 'no file', make: async () => {}, appScale: 100 },
  { name: 'a regular file', make: (folder, file) => writeFile(file, '{"app_scale": 120}'), appScale: 120 },
  {
    name: 'a link to a regular file',
    make: async (folder, file) => {
      await writeFile(path.join(folder, 'mine.json'), '{"app_scale": 130}');
      await symlink('mine.json', file);
    },
    appScale: 130,
  },
  {
    name: 'a killed save\'s temporary file beside a regular one',
    make: (folder, file) => Promise.all([
      writeFile(file, '{"app_scale": 110}'),
      writeFile(path.join(folder, '.settings.json.tmp'), '{"app_scale": 1'),
    ]),
    appScale: 110,
    removed: '.settings.json.tmp',
  },
  { name: 'a FIFO', make: (folder, file) => mkfifo(file), error: 'not a regular file' },
  { name: 'a dangling link', make: (folder, file) => symlink('gone.json', file), error: 'No such file or directory (os error 2)' },
  {
    name: 'a link loop',
    make: async (folder, file) => {
      await symlink('settings.json', path.join(folder, 'other.json'));
      await symlink('other.json', file);
    },
    error: 'Too many levels of symbolic links (os error 40)',
  },
  { name: 'a folder', make: (folder, file) => mkdir(file), error: 'Is a directory (os error 21)' },
  // The one unreadable entry a reset may replace: a regular file.
  { name: 'a corrupt file', make: (folder, file) => writeFile(file, '{"theme":'), error: /at line 1 column 10$/, repairable: true },
];

// Everything about the entry a program could change, read without opening a
// FIFO.
async function fingerprint(file) {
  let info;
  try {
    info = await lstat(file);
  } catch {
    return { type: 'missing' };
  }
  const type = info.isSymbolicLink() ? 'link' : info.isFIFO() ? 'fifo' : info.isDirectory() ? 'folder' : info.isFile() ? 'file' : 'other';
  const result = { type, mtimeMs: info.mtimeMs };
  if (type === 'link') {
    result.link = await readlink(file);
    const target = await stat(file).catch(() => null);
    if (target?.isFile()) result.bytes = (await readFile(file)).toString('base64');
  } else if (type === 'file') {
    result.bytes = (await readFile(file)).toString('base64');
  }
  return result;
}

const READ_CARD_ERROR = "return document.querySelector('[role=alertdialog] .boot-failure__error')?.textContent ?? null";

// A start that blocks (a read waiting on the FIFO) never answers a probe:
// each case has its own time limit rather than hanging the suite.
describe('odd entries at the settings path', () => {
  for (const c of CASES) {
    test(`${c.name}: ${c.error ? 'the load error on the card and from get_settings' : 'the page boots with its settings'}`, { timeout: 150000 }, async () => {
      const home = await makeHome();
      const folder = path.join(home.configHome, 'br.korvane.vellumio');
      const file = path.join(folder, 'settings.json');
      await mkdir(folder, { recursive: true });
      await c.make(folder, file);
      const before = await fingerprint(file);
      const app = await new App(home).connect();
      try {
        if (c.error) {
          const matches = (text) => (c.error instanceof RegExp ? c.error.test(text) : text === c.error);
          const shown = await waitFor('the load-failure card', () => app.eval('main', READ_CARD_ERROR));
          assert.ok(matches(shown), `card shows ${shown}`);
          const answer = await app.invoke('main', 'get_settings');
          assert.equal(answer.ok, false);
          assert.equal(answer.error, shown);
          assert.deepEqual(await fingerprint(file), before, 'the start left it alone');

          // The tray's reset reports the error instead of replacing the
          // entry; a corrupt regular file is the one it repairs.
          assert.equal(await app.value({ op: 'tray', id: 'reset_original' }), null);
          if (c.repairable) {
            await waitFor('the reset to write the defaults', async () => (await fingerprint(file)).type === 'file'
              && JSON.parse(await readFile(file, 'utf8')).theme === 'dark');
          } else {
            await waitFor('the reset to report its failure', () => app.stderr.includes(`tray reset_original failed: ${shown}`));
            assert.equal((await app.invoke('main', 'get_settings')).error, shown);
            assert.deepEqual(await fingerprint(file), before, 'the reset left it alone');
          }
        } else {
          await app.waitForBoot('main', 'app');
          const answer = await app.invoke('main', 'get_settings');
          assert.equal(answer.ok, true, answer.error);
          assert.equal(answer.value.app_scale, c.appScale);
          assert.deepEqual(await fingerprint(file), before, 'the start wrote nothing');
          if (c.removed) {
            await assert.rejects(lstat(path.join(folder, c.removed)), { code: 'ENOENT' });
          }
        }
      } finally {
        await app.stop();
      }
      try {
        if (!c.repairable) assert.deepEqual(await fingerprint(file), before, 'the path after the program ended');
      } finally {
        await home.dispose();
      }
    });
  }
});

// Without HOME and XDG_CONFIG_HOME the settings, and without Pictures and
// Downloads the screenshots, go to the temporary folder, which every local
// user can write. Another user ("nobody") made the folders first: the
// program's usual names with settings.json a link to a file of ours, and a
// "Screenshots" open to all. Neither may be used.
describe('the temporary-folder fallback', () => {
  test('folders another user made first are never used; the linked file is unchanged', { timeout: 150000 }, async () => {
    const home = await makeHome();
    const tmp = path.join(home.root, 'tmp');
    const ours = path.join(home.root, 'ours.json');
    const NOBODY = 65534;
    await mkdir(tmp);
    await chmod(tmp, 0o1777);
    await writeFile(ours, '{"app_scale": 150}');
    const foreign = ['VellumioTessel', `VellumioTessel-${process.getuid()}`];
    for (const name of foreign) {
      const folder = path.join(tmp, name);
      await mkdir(folder);
      await symlink(ours, path.join(folder, 'settings.json'));
      await lchown(path.join(folder, 'settings.json'), NOBODY, NOBODY);
      await chown(folder, NOBODY, NOBODY);
      await chmod(folder, 0o777);
    }
    const sharedShots = path.join(tmp, 'Screenshots');
    await mkdir(sharedShots);
    await chown(sharedShots, NOBODY, NOBODY);
    await chmod(sharedShots, 0o777);

    const app = new App(home, { env: { HOME: undefined, XDG_CONFIG_HOME: undefined, TMPDIR: tmp } });
    try {
      await app.connect();
      await app.waitForBoot('main', 'app');
      const saved = await app.invoke('main', 'set_settings', { newSettings: { show_drawings: true } });
      assert.deepEqual(saved, { ok: true, value: null });
      const folder = await app.invoke('main', 'get_screenshot_folder');
      assert.equal(folder.ok, true, folder.error);
      const shot = await app.eval('main', `return window.__VELLUMIO__.invoke('take_screenshot', {})`);
      assert.equal(shot.success, true, JSON.stringify(shot));

      // Ours: a fresh folder of this run, private to this user.
      const made = (await readdir(tmp)).filter((name) => !foreign.includes(name) && name !== 'Screenshots');
      assert.equal(made.length, 1, made.join(', '));
      const privateFolder = path.join(tmp, made[0]);
      assert.match(made[0], new RegExp(`^VellumioTessel-${process.getuid()}-`));
      const info = await lstat(privateFolder);
      assert.ok(info.isDirectory());
      assert.equal(info.mode & 0o777, 0o700);
      assert.equal(info.uid, process.getuid());
      assert.equal(JSON.parse(await readFile(path.join(privateFolder, 'settings.json'), 'utf8')).show_drawings, true);
      assert.equal(folder.value, path.join(privateFolder, 'Screenshots'));
      assert.equal(path.dirname(shot.filepath), path.join(privateFolder, 'Screenshots'));
      assert.match(app.stderr, /not using the usual temporary folder: .*VellumioTessel-\d+ is not a private folder of this user/);

      // Theirs: untouched.
      assert.equal(await readFile(ours, 'utf8'), '{"app_scale": 150}');
      assert.deepEqual(await readdir(sharedShots), []);
      for (const name of foreign) {
        assert.deepEqual(await readdir(path.join(tmp, name)), ['settings.json']);
        assert.equal(await readlink(path.join(tmp, name, 'settings.json')), ours);
      }
    } finally {
      await app.stop();
      await home.dispose();
    }
  });
});

// A temporary folder that anyone may write and that lacks the sticky bit:
// another user may rename our private folder away and put theirs in its
// place after the start, or make its name first after a reboot.
describe('the private temporary folder, later', () => {
  const NOBODY = 65534;
  async function openTemporaryFolder(home) {
    const tmp = path.join(home.root, 'tmp');
    await mkdir(tmp);
    await chmod(tmp, 0o777);
    return tmp;
  }
  // Theirs: open to all, owned by another user where the tests run as root.
  async function theirs(folder) {
    await chmod(folder, 0o777);
    if (process.getuid() === 0) await chown(folder, NOBODY, NOBODY);
  }

  test('settings: a folder swapped for a link after the start is neither written nor read', { timeout: 150000 }, async () => {
    const home = await makeHome();
    const tmp = await openTemporaryFolder(home);
    const app = new App(home, { env: { HOME: undefined, XDG_CONFIG_HOME: undefined, TMPDIR: tmp } });
    try {
      await app.connect();
      await app.waitForBoot('main', 'app');
      assert.deepEqual(await app.invoke('main', 'set_theme', { value: 'light' }), { ok: true, value: null });
      const ours = path.join(tmp, `VellumioTessel-${process.getuid()}`);
      assert.equal(JSON.parse(await readFile(path.join(ours, 'settings.json'), 'utf8')).theme, 'light');

      const inbox = path.join(home.root, 'inbox');
      await mkdir(inbox);
      await writeFile(path.join(inbox, 'settings.json'), JSON.stringify({ screenshot_folder: inbox }));
      await theirs(inbox);
      await rename(ours, path.join(tmp, 'moved'));
      await symlink(inbox, ours);

      const refused = `${ours} is not a private folder of this user`;
      for (const [cmd, args] of [['set_theme', { value: 'dark' }], ['get_screenshot_folder', {}]]) {
        const answer = await app.invoke('main', cmd, args);
        assert.deepEqual([answer.ok, answer.error], [false, refused], cmd);
      }
      const shot = await app.eval(
        'main',
        `return window.__VELLUMIO__.invoke('take_screenshot', {}).then(() => 'taken', (error) => String(error))`,
      );
      assert.equal(shot, refused);
      assert.deepEqual((await readdir(inbox)).sort(), ['settings.json']);
      assert.equal(JSON.parse(await readFile(path.join(inbox, 'settings.json'), 'utf8')).theme, undefined);
      assert.equal(JSON.parse(await readFile(path.join(tmp, 'moved', 'settings.json'), 'utf8')).theme, 'light');
    } finally {
      await app.stop();
      await home.dispose();
    }
  });

  test('screenshots: the stored folder, made again by another user after a reboot, receives nothing', { timeout: 150000 }, async () => {
    const home = await makeHome();
    const tmp = await openTemporaryFolder(home);
    // No Pictures and no Downloads folder (no user-dirs.dirs in this
    // configuration folder): the first screenshot goes to the private folder.
    const env = { TMPDIR: tmp };
    const settingsFile = path.join(home.configHome, 'br.korvane.vellumio', 'settings.json');
    const usual = path.join(tmp, `VellumioTessel-${process.getuid()}`);
    const first = new App(home, { env });
    try {
      await first.connect();
      await first.waitForBoot('main', 'app');
      const shot = await first.eval('main', `return window.__VELLUMIO__.invoke('take_screenshot', {})`);
      assert.equal(shot.success, true, JSON.stringify(shot));
      assert.equal(path.dirname(shot.filepath), path.join(usual, 'Screenshots'));
      assert.equal(JSON.parse(await readFile(settingsFile, 'utf8')).screenshot_folder, path.join(usual, 'Screenshots'));
    } finally {
      await first.stop();
    }

    // The reboot empties the temporary folder; another user makes the path.
    await rm(usual, { recursive: true });
    await mkdir(path.join(usual, 'Screenshots'), { recursive: true });
    await theirs(path.join(usual, 'Screenshots'));
    await theirs(usual);

    // The control socket the first run left would refuse the connection.
    await rm(home.socket, { force: true });
    const second = new App(home, { env });
    try {
      await second.connect();
      await second.waitForBoot('main', 'app');
      const shot = await second.eval('main', `return window.__VELLUMIO__.invoke('take_screenshot', {})`);
      assert.equal(shot.success, true, JSON.stringify(shot));
      assert.match(path.dirname(shot.filepath), new RegExp(`^${usual}-[^/]+/Screenshots$`));
      assert.deepEqual(await readdir(path.join(usual, 'Screenshots')), []);
      assert.match(second.stderr, /not using the stored screenshot folder: .*VellumioTessel-\d+ is not a private folder of this user/);
      assert.equal(JSON.parse(await readFile(settingsFile, 'utf8')).screenshot_folder, path.dirname(shot.filepath));
    } finally {
      await second.stop();
      await home.dispose();
    }
  });
});
