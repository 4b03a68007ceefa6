// The offscreen picture of the committed figures (those below the hot one).
//
// The working layer holds figures [0, end) and is what a frame copies. Adding
// figures on top paints only them. A second, frozen layer follows it at a lag
// of `freezeLag` to 2 × `freezeLag` figures, so that taking back recent
// figures (an undo) restores the frozen picture and repaints a few dozen
// figures instead of all of them. Any other change repaints everything.
//
// Each layer is a screen-sized bitmap: none is touched before it has a figure
// to hold (the frozen one is made when it first lags). When no figure is
// committed, as after a clear, both are emptied but their bitmaps are kept
// for the next figures: giving a screen-sized bitmap back and making another
// one a hundred figures later leaves the freed one in the engine's allocator,
// in pieces that later small allocations pin, so a long session with a clear
// now and then grew by a bitmap every few clears.
import { figureRevision, type Figure, type Palette } from "../model";
import type { Ctx, DrawEnv } from "./drawFigure";

export interface LayerCanvas {
  width: number;
  height: number;
  getContext(kind: "2d"): CanvasRenderingContext2D | null;
}

export interface LayerStats {
  // Both layers cleared and every committed figure painted again.
  layerRebuilds: number;
  // The working layer restored from the frozen one.
  layerRestores: number;
  // Figures painted into either layer.
  layerFigures: number;
}

interface Entry {
  figure: Figure;
  revision: number;
}

export interface Layer {
  canvas: LayerCanvas;
  ctx: Ctx;
  entries: Entry[];
  // Hue at which the layer's last rainbow figure ended.
  hue: number | undefined;
}

export interface CommittedLayersOptions {
  createLayer: () => LayerCanvas;
  // A canvas to hold the working layer itself (the page's committed canvas,
  // so that no frame copies it); the frozen layer is always made.
  workingCanvas?: LayerCanvas;
  // Device size and ratio; `key` changes whenever every picture is stale.
  // `palette` is the one `key` was made with.
  frame(): { width: number; height: number; dpr: number; key: string; palette: Palette };
  paint(target: Ctx, figure: Figure, env: DrawEnv): void;
  stats: LayerStats;
  freezeLag: number;
}

export interface CommittedLayers {
  // The picture of figures[0, end), or null when there is none (`end` is 0)
  // or no layer can be made.
  ensure(figures: readonly Figure[], end: number): Layer | null;
  destroy(): void;
}

export function createCommittedLayers(options: CommittedLayersOptions): CommittedLayers {
  const { stats } = options;
  let working: Layer | null = null;
  let frozen: Layer | null = null;
  // Canvases made here, kept through a clear for the next layers.
  const spares: LayerCanvas[] = [];
  let key = "";

  function make(given?: LayerCanvas): Layer | null {
    const canvas = given ?? spares.pop() ?? options.createLayer();
    const ctx = canvas.getContext("2d");
    return ctx === null ? null : { canvas, ctx, entries: [], hue: undefined };
  }

  function clear(layer: Layer): void {
    const { width, height, dpr } = options.frame();
    if (layer.canvas.width !== width || layer.canvas.height !== height) {
      layer.canvas.width = width;
      layer.canvas.height = height;
    } else {
      layer.ctx.setTransform(1, 0, 0, 1, 0, 0);
      layer.ctx.clearRect(0, 0, width, height);
    }
    layer.ctx.setTransform(dpr, 0, 0, dpr, 0, 0);
    layer.entries = [];
    layer.hue = undefined;
  }

  function append(layer: Layer, figures: readonly Figure[]): void {
    if (figures.length === 0) {
      return;
    }
    const { dpr, palette } = options.frame();
    const env: DrawEnv = { dpr, hue: layer.hue, palette };
    for (const figure of figures) {
      options.paint(layer.ctx, figure, env);
      layer.entries.push({ figure, revision: figureRevision(figure) });
      stats.layerFigures += 1;
    }
    layer.hue = env.hue;
  }

  // How many of the layer's figures are still figures[0, n), unchanged.
  function keptOf(layer: Layer, figures: readonly Figure[], end: number): number {
    let kept = 0;
    for (const entry of layer.entries) {
      const figure = figures[kept];
      if (
        kept >= end ||
        figure === undefined ||
        entry.figure !== figure ||
        entry.revision !== figureRevision(figure)
      ) {
        break;
      }
      kept += 1;
    }
    return kept;
  }

  function restore(target: Layer, source: Layer): void {
    clear(target);
    target.ctx.setTransform(1, 0, 0, 1, 0, 0);
    target.ctx.drawImage(source.canvas as CanvasImageSource, 0, 0);
    target.ctx.setTransform(options.frame().dpr, 0, 0, options.frame().dpr, 0, 0);
    target.entries = source.entries.slice();
    target.hue = source.hue;
  }

  // Empties the shown canvas (assigning its size clears it; the engine keeps
  // its bitmap) and keeps the canvases made here for reuse: they are not
  // shown, and a layer made from one is cleared before it is painted on.
  function release(): void {
    for (const layer of [working, frozen]) {
      if (layer === null) {
        continue;
      }
      if (layer.canvas === options.workingCanvas) {
        // eslint-disable-next-line no-self-assign -- assigning the size empties the canvas
        layer.canvas.width = layer.canvas.width;
      } else {
        spares.push(layer.canvas);
      }
    }
  }

  return {
    ensure(figures, end) {
      if (end === 0) {
        if (working !== null) {
          release();
          working = null;
          frozen = null;
        }
        return null;
      }
      if (working === null) {
        working = make(options.workingCanvas);
        if (working === null) {
          return null;
        }
        frozen = null;
        key = "";
      }
      const frame = options.frame();
      if (frame.key !== key) {
        clear(working);
        if (frozen !== null) {
          clear(frozen);
        }
        key = frame.key;
      }
      const kept = keptOf(working, figures, end);
      if (kept < working.entries.length) {
        if (frozen !== null && frozen.entries.length > 0 && kept >= frozen.entries.length) {
          restore(working, frozen);
          stats.layerRestores += 1;
        } else {
          clear(working);
          if (frozen !== null) {
            clear(frozen);
          }
          stats.layerRebuilds += 1;
        }
      }
      append(working, figures.slice(working.entries.length, end));
      const lag = Math.max(1, options.freezeLag);
      const frozenCount = frozen?.entries.length ?? 0;
      if (working.entries.length - frozenCount > 2 * lag) {
        if (frozen === null) {
          frozen = make();
          if (frozen !== null) {
            clear(frozen);
          }
        }
        if (frozen !== null) {
          const upTo = working.entries.length - lag;
          append(
            frozen,
            working.entries.slice(frozen.entries.length, upTo).map((entry) => entry.figure),
          );
        }
      }
      return working;
    },
    destroy() {
      for (const canvas of [working?.canvas, frozen?.canvas, ...spares]) {
        if (canvas !== undefined && canvas !== options.workingCanvas) {
          // Gives the layer's memory back at once.
          canvas.width = 0;
          canvas.height = 0;
        }
      }
      working = null;
      frozen = null;
      spares.length = 0;
    },
  };
}
