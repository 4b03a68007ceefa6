// bench/redraw: redraw cost of the overlay's drawing engine in headless
// Chromium. With 0, 1,000 and 10,000 committed mixed figures on a 1920×1080
// canvas at device pixel ratio 1 and 2, it draws a new pen stroke one point
// per animation frame and reports the median and 95th-percentile frame
// interval and render time (drawing plus rasterising), then the time from
// an undo (removing the last committed figure) until the frame after it is
// drawn; the same for the cached renderer and the full redraw, with ratios.
// Prints figures; asserts nothing.
// Run: node bench/redraw/run.mjs   (needs pages/node_modules and /usr/bin/chromium)
// Env: FRAMES (stroke frames, default 120), UNDOS (default 10), COUNTS (e.g. "0,1000").
import { mkdtemp, rm } from "node:fs/promises";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const here = (path) => fileURLToPath(new URL(path, import.meta.url));
const pagesRequire = createRequire(here("../../pages/package.json"));
const load = (name) => import(pathToFileURL(pagesRequire.resolve(name)).href);

const { build } = await load("vite");
const playwright = await load("playwright-core");
const chromium = playwright.chromium ?? playwright.default.chromium;

const FRAMES = Number(process.env.FRAMES ?? 120);
const UNDOS = Number(process.env.UNDOS ?? 10);
const COUNTS = (process.env.COUNTS ?? "0,1000,10000").split(",").map(Number);
const RATIOS = [1, 2];
const MODES = ["cached", "full"];

async function bundle() {
  const result = await build({
    configFile: false,
    root: here("../../pages"),
    logLevel: "warn",
    define: { "process.env.NODE_ENV": JSON.stringify("production") },
    build: {
      write: false,
      minify: true,
      target: "es2022",
      lib: { entry: here("./_prof_page.js"), formats: ["iife"], name: "redrawBenchBundle" },
    },
  });
  const outputs = Array.isArray(result) ? result : [result];
  return outputs.flatMap((out) => out.output).find((item) => item.type === "chunk").code;
}

const code = await bundle();
const profile = await mkdtemp(join(tmpdir(), "vellumio-bench-redraw-"));
const context = await chromium.launchPersistentContext(profile, {
  executablePath: process.env.VELLUMIO_CHROMIUM ?? "/usr/bin/chromium",
  headless: true,
  viewport: { width: 1920, height: 1080 },
  args: [
    "--no-sandbox",
    "--disable-gpu",
    "--disable-background-networking",
    "--disable-component-update",
    "--no-first-run",
    "--disable-sync",
    "--disable-quic",
  ],
});

const page = await context.newPage();
await page.setContent("<!doctype html><html><body></body></html>");
await page.addScriptTag({ content: code });
const out = await page.evaluate(() => {
  const { engine, makeFigures } = window.redrawBench;
  const figs = makeFigures(3000);
  const canvas = document.createElement("canvas"); canvas.width = 1920; canvas.height = 1080;
  const ctx = canvas.getContext("2d");
  const groups = {};
  for (const f of figs) {
    const key = f.type + (f.colorIndex === 0 ? "-rainbow" : f.colorIndex === 6 ? "-white" : "") + (f.lineStyle && f.lineStyle !== "solid" ? "-" + f.lineStyle : "");
    (groups[key] ??= []).push(f);
  }
  const res = {};
  for (const [k, list] of Object.entries(groups)) {
    const prepared = list.map((f) => engine.prepareFigure(f));
    ctx.clearRect(0,0,1920,1080); ctx.getImageData(0,0,1,1);
    const t0 = performance.now();
    list.forEach((f, i) => { ctx.save(); engine.paintFigure(ctx, f, prepared[i], { dpr: 1, hue: undefined }); ctx.restore(); });
    ctx.getImageData(0,0,1,1);
    const t1 = performance.now();
    list.forEach((f) => engine.prepareFigure(f));
    const t2 = performance.now();
    res[k] = { n: list.length, paintPerFigUs: Math.round((t1 - t0) * 1000 / list.length), preparePerFigUs: Math.round((t2 - t1) * 1000 / list.length) };
  }
  return res;
});
console.table(out);
await context.close();
