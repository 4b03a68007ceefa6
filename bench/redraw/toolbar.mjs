// bench/redraw, toolbar run: the whole overlay page (the toolbar's development
// harness, pages/dev) in headless Chromium at 1920×1080, a pen stroke drawn one
// pointer move per animation frame, once without and once with the toolbar
// shown (each layout). Prints the frame interval while drawing (median, p95)
// and how often the toolbar rendered during the stroke; asserts nothing.
// Run: node bench/redraw/toolbar.mjs   (needs pages/node_modules and /usr/bin/chromium)
// Env: MOVES (pointer moves per stroke, default 300), STROKES (default 3),
// THEME (default "dark"; the fluent themes draw without a backdrop blur).
import { mkdtemp, readFile, rm } from "node:fs/promises";
import { createServer } from "node:http";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { extname, join, normalize, sep } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const here = (path) => fileURLToPath(new URL(path, import.meta.url));
const PAGES = here("../../pages");
const pagesRequire = createRequire(join(PAGES, "package.json"));
const load = (name) => import(pathToFileURL(pagesRequire.resolve(name)).href);

const { build } = await load("vite");
const playwright = await load("playwright-core");
const chromium = playwright.chromium ?? playwright.default.chromium;

const MOVES = Number(process.env.MOVES ?? 300);
const STROKES = Number(process.env.STROKES ?? 3);
const THEME = process.env.THEME ?? "dark";
const RUNS = [
  { name: "no toolbar", settings: { show_tool_bar: false, theme: THEME } },
  ...["horizontal", "vertical", "panel", "wheel"].map((layout) => ({
    name: `toolbar ${layout}`,
    settings: { show_tool_bar: true, toolbar_orientation: layout, tool_bar_x: 40, tool_bar_y: 40, theme: THEME },
  })),
];

const outDir = await mkdtemp(join(tmpdir(), "vellumio-bench-toolbar-"));
process.env.NODE_ENV = "production";
await build({
  mode: "production",
  root: PAGES,
  configFile: join(PAGES, "vite.config.ts"),
  logLevel: "warn",
  build: { outDir, emptyOutDir: true, rollupOptions: { input: join(PAGES, "dev/toolbar-harness.html") } },
});

const TYPES = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".woff2": "font/woff2", ".ttf": "font/ttf" };
const server = createServer((request, response) => {
  const path = normalize(decodeURIComponent(new URL(request.url ?? "/", "http://x").pathname));
  const file = join(outDir, path);
  if (!file.startsWith(outDir + sep)) {
    response.writeHead(404).end();
    return;
  }
  readFile(file).then(
    (body) => response.writeHead(200, { "content-type": TYPES[extname(file)] ?? "application/octet-stream" }).end(body),
    () => response.writeHead(404).end(),
  );
});
await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
const base = `http://127.0.0.1:${server.address().port}/dev/toolbar-harness.html`;

const profile = await mkdtemp(join(tmpdir(), "vellumio-bench-toolbar-profile-"));
const context = await chromium.launchPersistentContext(profile, {
  executablePath: process.env.VELLUMIO_CHROMIUM ?? "/usr/bin/chromium",
  headless: true,
  viewport: { width: 1920, height: 1080 },
  args: ["--no-sandbox", "--disable-gpu", "--disable-background-networking", "--disable-component-update", "--no-first-run", "--disable-sync", "--disable-quic"],
});

// In the page: one stroke on the canvas, one move per animation frame.
async function stroke({ moves, row }) {
  const canvas = [...document.querySelectorAll("canvas")].pop();
  const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
  const fire = (type, x, y) =>
    canvas.dispatchEvent(new MouseEvent(type, { bubbles: true, clientX: x, clientY: y, button: 0, buttons: 1 }));
  const y0 = 300 + row * 120;
  fire("mousedown", 200, y0);
  await frame();
  const before = window.__toolbarHarness.renders;
  const times = [];
  for (let i = 1; i <= moves; i++) {
    const x = 200 + i * 4;
    const y = y0 + Math.sin(i / 8) * 40;
    fire("mousemove", x, y);
    window.dispatchEvent(new MouseEvent("mousemove", { clientX: x, clientY: y, buttons: 1 }));
    times.push(await frame());
  }
  const during = window.__toolbarHarness.renders - before;
  fire("mouseup", 200 + moves * 4, y0);
  await frame();
  const intervals = times.slice(1).map((t, i) => t - times[i]);
  return { intervals, during };
}

const rows = [];
try {
  for (const run of RUNS) {
    const page = await context.newPage();
    const query = new URLSearchParams(Object.entries(run.settings).map(([k, v]) => [k, JSON.stringify(v)]));
    await page.goto(`${base}?${query}`);
    await page.waitForFunction(() => document.querySelector("canvas") !== null);
    const intervals = [];
    let renders = 0;
    for (let s = 0; s < STROKES; s++) {
      const result = await page.evaluate(stroke, { moves: MOVES, row: s });
      intervals.push(...result.intervals);
      renders += result.during;
    }
    const total = await page.evaluate(() => window.__toolbarHarness.renders);
    await page.close();
    intervals.sort((a, b) => a - b);
    const at = (q) => intervals[Math.min(intervals.length - 1, Math.floor(q * intervals.length))];
    rows.push({ name: run.name, median: at(0.5), p95: at(0.95), renders, total, n: intervals.length });
    process.stderr.write(`done: ${run.name}\n`);
  }
} finally {
  await context.close();
  server.close();
  await rm(profile, { recursive: true, force: true });
  await rm(outDir, { recursive: true, force: true });
}

console.log(`toolbar while drawing (theme ${THEME}): ${STROKES} strokes of ${MOVES} moves, one move per frame, 1920×1080`);
console.log("run                 | frame interval ms  | toolbar renders      | frames");
console.log("                    |   median      p95  | during strokes total |");
for (const r of rows) {
  console.log(
    `${r.name.padEnd(19)} | ${r.median.toFixed(2).padStart(8)} ${r.p95.toFixed(2).padStart(8)} | ${String(r.renders).padStart(14)} ${String(r.total).padStart(5)} | ${r.n}`,
  );
}
const none = rows[0];
for (const r of rows.slice(1)) {
  console.log(`${r.name} vs no toolbar: median frame interval ${(r.median / none.median).toFixed(2)}×`);
}
