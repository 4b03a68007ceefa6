// The in-page side of the engine's browser tests, bundled into one script and
// reached from the tests as window.engineTest.
import type { RenderMode } from "../../../overlay/engine";
import { CASES } from "./cases";
import { compare, deviceCanvas, pixelAt, testRenderer, type Difference } from "./canvasTools";
import {
  canvasUse,
  dragSelected,
  failures,
  liveCanvasDraws,
  liveStroke,
  rainbowHues,
  sizing,
  trailFrames,
  undoRestores,
} from "./scenarios";
import { runSession } from "./session";
import { layeredScript } from "./layered";
import { gestureScript, GESTURE_SCRIPTS } from "./gestures";

export interface SampleResult {
  at: [number, number];
  expected: number[];
  actual: number[];
  tolerance: number;
}

export interface CaseResult extends Difference {
  hue: { engine: number | undefined; reference: number | undefined };
  samples: SampleResult[];
  errors: number;
}

function runCase(name: string, dpr: number, mode: RenderMode = "full"): CaseResult {
  const found = CASES.find((c) => c.name === name);
  if (found === undefined) {
    throw new Error(`no case ${name}`);
  }
  const engine = testRenderer(found.width, found.height, dpr, mode);
  engine.renderer.update(found.scene());
  engine.scheduler.flush();
  const reference = deviceCanvas(found.width, found.height, dpr);
  const hue = found.reference(reference.ctx, dpr);
  return {
    ...compare(engine.canvas, reference.canvas, 0),
    hue: { engine: engine.hues[engine.hues.length - 1], reference: hue },
    samples: (found.samples ?? []).map((sample) => ({
      at: sample.at,
      expected: sample.rgba,
      actual: pixelAt(engine.canvas, sample.at[0], sample.at[1], dpr),
      tolerance: sample.tolerance,
    })),
    errors: engine.errors.length,
  };
}

// Every case drawn by the engine on a dark and a light backdrop, for people.
function sheet(dpr: number): string {
  const columns = 4;
  const cell = { width: 360, height: 200 };
  const rows = Math.ceil(CASES.length / columns);
  const { canvas, ctx } = deviceCanvas(columns * cell.width, rows * cell.height, dpr);
  CASES.forEach((c, i) => {
    const x = (i % columns) * cell.width;
    const y = Math.floor(i / columns) * cell.height;
    ctx.fillStyle = i % 2 === 0 ? "#2b2d31" : "#e8eef5";
    ctx.fillRect(x, y, cell.width, cell.height);
    const engine = testRenderer(c.width, c.height, dpr, "cached");
    engine.renderer.update(c.scene());
    engine.scheduler.flush();
    ctx.drawImage(engine.canvas, x, y, c.width, c.height);
    ctx.fillStyle = i % 2 === 0 ? "#ccc" : "#333";
    ctx.font = "12px sans-serif";
    ctx.fillText(c.name, x + 6, y + cell.height - 8);
  });
  return canvas.toDataURL("image/png");
}

// One case drawn by the engine, on a mid-grey backdrop, scaled up.
function caseImage(name: string, dpr: number, zoom = 1): string {
  const found = CASES.find((c) => c.name === name)!;
  const engine = testRenderer(found.width, found.height, dpr, "cached");
  engine.renderer.update(found.scene());
  engine.scheduler.flush();
  const { canvas, ctx } = deviceCanvas(found.width * zoom, found.height * zoom, dpr);
  ctx.fillStyle = "#777";
  ctx.fillRect(0, 0, found.width * zoom, found.height * zoom);
  ctx.imageSmoothingEnabled = false;
  ctx.drawImage(engine.canvas, 0, 0, found.width * zoom, found.height * zoom);
  return canvas.toDataURL("image/png");
}

const api = {
  layeredScript,
  gestureScript,
  gestureScripts: () => GESTURE_SCRIPTS,
  caseImage,
  caseNames: () => CASES.map((c) => c.name),
  runCase,
  sheet,
  runSession,
  liveStroke,
  undoRestores,
  dragSelected,
  failures,
  sizing,
  rainbowHues,
  trailFrames,
  canvasUse,
  liveCanvasDraws,
};

export type EngineTestApi = typeof api;

Object.assign(window, { engineTest: api });
