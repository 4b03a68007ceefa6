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

// `layered`: a committed canvas under the drawing canvas, as the page has.
export function testRenderer(
  width: number,
  height: number,
  dpr: number,
  mode: RenderMode,
  options: Omit<RendererOptions, "mode" | "scheduler"> & { layered?: boolean } = {},
) {
  const canvas = document.createElement("canvas");
  const { layered = false, ...rest } = options;
  const committed = layered ? document.createElement("canvas") : undefined;
  const scheduler = createManualScheduler();
  const hues: number[] = [];
  const errors: unknown[] = [];
  const renderer = createRenderer(canvas, {
    mode,
    scheduler,
    onRainbowHue: (hue) => hues.push(hue),
    onDrawError: (error) => errors.push(error),
    ...(committed === undefined ? {} : { committedCanvas: committed }),
    ...rest,
  });
  renderer.resize({ width, height, devicePixelRatio: dpr });
  return { canvas, committed, renderer, scheduler, hues, errors };
}

// What the screen shows of two stacked canvases.
export function composed(below: HTMLCanvasElement, above: HTMLCanvasElement): HTMLCanvasElement {
  const canvas = document.createElement("canvas");
  canvas.width = above.width;
  canvas.height = above.height;
  const ctx = canvas.getContext("2d")!;
  ctx.drawImage(below, 0, 0);
  ctx.drawImage(above, 0, 0);
  return canvas;
}

export function pixels(canvas: HTMLCanvasElement): Uint8ClampedArray {
  return canvas.getContext("2d")!.getImageData(0, 0, canvas.width, canvas.height).data;
}

export interface Difference {
  // Pixels where some channel differs by more than the tolerance.
  differing: number;
  maxDiff: number;
  // Device pixels around the differing ones ([x0, y0, x1, y1]), if any.
  box?: number[];
  // Non-transparent pixels of each picture.
  paintedA: number;
  paintedB: number;
}

// `premultiplied`: colours weighed by their alpha, so that a nearly clear
// pixel cannot differ by much (what the eye sees over the desktop).
export function compare(
  a: HTMLCanvasElement,
  b: HTMLCanvasElement,
  tolerance = 0,
  premultiplied = false,
): Difference {
  const pa = pixels(a);
  const pb = pixels(b);
  const value = (p: Uint8ClampedArray, i: number, c: number) =>
    premultiplied && c < 3 ? Math.round((p[i + c]! * p[i + 3]!) / 255) : p[i + c]!;
  let differing = 0;
  let maxDiff = 0;
  let paintedA = 0;
  let paintedB = 0;
  let box: number[] | undefined;
  for (let i = 0; i < pa.length; i += 4) {
    let diff = 0;
    for (let c = 0; c < 4; c++) {
      diff = Math.max(diff, Math.abs(value(pa, i, c) - value(pb, i, c)));
    }
    maxDiff = Math.max(maxDiff, diff);
    if (diff > tolerance) {
      differing += 1;
      const x = (i / 4) % a.width;
      const y = Math.floor(i / 4 / a.width);
      box =
        box === undefined
          ? [x, y, x, y]
          : [
              Math.min(box[0]!, x),
              Math.min(box[1]!, y),
              Math.max(box[2]!, x),
              Math.max(box[3]!, y),
            ];
    }
    if (pa[i + 3]! > 0) paintedA += 1;
    if (pb[i + 3]! > 0) paintedB += 1;
  }
  return { differing, maxDiff, paintedA, paintedB, ...(box === undefined ? {} : { box }) };
}

export function pixelAt(canvas: HTMLCanvasElement, x: number, y: number, dpr: number): number[] {
  const data = canvas
    .getContext("2d")!
    .getImageData(Math.floor(x * dpr), Math.floor(y * dpr), 1, 1).data;
  return [...data];
}
