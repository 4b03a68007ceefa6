// Canvases at a device pixel ratio, and comparing their pixels.
import { createManualScheduler, createRenderer, type RenderMode } from "../../../overlay/engine";
import type { RendererOptions } from "../../../overlay/engine";

export function deviceCanvas(width: number, height: number, dpr: number) {
  const canvas = document.createElement("canvas");
  canvas.width = Math.floor(width * dpr);
  canvas.height = Math.floor(height * dpr);
  const ctx = canvas.getContext("2d")!;
  ctx.setTransform(dpr, 0, 0, dpr, 0, 0);
  return { canvas, ctx };
}

export function testRenderer(
  width: number,
  height: number,
  dpr: number,
  mode: RenderMode,
  options: Omit<RendererOptions, "mode" | "scheduler"> = {},
) {
  const canvas = document.createElement("canvas");
  const scheduler = createManualScheduler();
  const hues: number[] = [];
  const errors: unknown[] = [];
  const renderer = createRenderer(canvas, {
    mode,
    scheduler,
    onRainbowHue: (hue) => hues.push(hue),
    onDrawError: (error) => errors.push(error),
    ...options,
  });
  renderer.resize({ width, height, devicePixelRatio: dpr });
  return { canvas, renderer, scheduler, hues, errors };
}

export function pixels(canvas: HTMLCanvasElement): Uint8ClampedArray {
  return canvas.getContext("2d")!.getImageData(0, 0, canvas.width, canvas.height).data;
}

export interface Difference {
  // Pixels where some channel differs by more than the tolerance.
  differing: number;
  maxDiff: number;
  // Non-transparent pixels of each picture.
  paintedA: number;
  paintedB: number;
}

export function compare(a: HTMLCanvasElement, b: HTMLCanvasElement, tolerance = 0): Difference {
  const pa = pixels(a);
  const pb = pixels(b);
  let differing = 0;
  let maxDiff = 0;
  let paintedA = 0;
  let paintedB = 0;
  for (let i = 0; i < pa.length; i += 4) {
    let diff = 0;
    for (let c = 0; c < 4; c++) {
      diff = Math.max(diff, Math.abs(pa[i + c]! - pb[i + c]!));
    }
    maxDiff = Math.max(maxDiff, diff);
    if (diff > tolerance) {
      differing += 1;
    }
    if (pa[i + 3]! > 0) paintedA += 1;
    if (pb[i + 3]! > 0) paintedB += 1;
  }
  return { differing, maxDiff, paintedA, paintedB };
}

export function pixelAt(canvas: HTMLCanvasElement, x: number, y: number, dpr: number): number[] {
  const data = canvas
    .getContext("2d")!
    .getImageData(Math.floor(x * dpr), Math.floor(y * dpr), 1, 1).data;
  return [...data];
}
