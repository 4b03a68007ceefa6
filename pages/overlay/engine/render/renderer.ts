// The canvas renderer: draws the figures, trails and selection of a scene at
// most once per animation frame.
//
// "cached" (the page's mode): each figure's paths are built once per revision;
// the figures below the hot one (the selected figure, else the last figure,
// which is the one being drawn) live in an offscreen layer that is repainted
// only when they change (see committedLayers). A frame copies that layer and
// draws the hot figure, the few figures above it, the trails and the
// selection marks.
// "full": every frame rebuilds and draws everything; the reference the cached
// mode must equal pixel for pixel, and the benchmark's baseline.
import { figureRevision, paletteRevision } from "../model";
import type { ActiveFigureInfo, EraserTrail, Figure, LaserTrail } from "../model";
import { deviceSizeOf, sizeCanvas, type Viewport } from "./canvasSize";
import {
  paintEraserTrail,
  paintFigure,
  paintLaserTrail,
  paintSelection,
  prepareFigure,
  preparedAsRainbow,
  type Ctx,
  type DrawEnv,
  type Prepared,
} from "./drawFigure";
import { createCommittedLayers, type LayerCanvas, type LayerStats } from "./committedLayers";
import { animationFrameScheduler, type FrameScheduler } from "./scheduler";

export interface RenderScene {
  allFigures: readonly Figure[];
  allLaserFigures: readonly LaserTrail[];
  allEraserFigures: readonly EraserTrail[];
  activeFigureInfo?: ActiveFigureInfo | null;
}

export type RenderMode = "cached" | "full";

export type DrawnRecord = Figure | LaserTrail | EraserTrail;

export type { LayerCanvas } from "./committedLayers";

export interface RendererOptions {
  mode?: RenderMode;
  scheduler?: FrameScheduler;
  // The hue at which the last rainbow record of a frame ended, when it differs
  // from the one reported before; the next rainbow record starts there.
  onRainbowHue?: (hue: number) => void;
  // A record that throws while drawn is skipped; reported once per revision.
  onDrawError?: (error: unknown, record: DrawnRecord) => void;
  // Start of every animation frame, before drawing: the place to age trails
  // and publish a new scene. While a trail has points, frames keep coming.
  onFrame?: (now: number) => void;
  createLayer?: () => LayerCanvas;
  // How far the frozen layer trails the working one (figures an undo can take
  // back without a full repaint).
  freezeLag?: number;
}

export interface RendererStats extends LayerStats {
  // Frames drawn.
  frames: number;
  // Figures whose paths were built (cache misses; every figure in "full").
  preparedFigures: number;
}

export interface Renderer {
  readonly mode: RenderMode;
  readonly stats: RendererStats;
  readonly pixelRatio: number;
  // Takes the latest inputs and asks for one frame.
  update(scene: RenderScene): void;
  // Sizes the canvas for the viewport and draws at once; false (and nothing
  // done) when the device size is unchanged.
  resize(viewport: Viewport): boolean;
  // Draws the current inputs now.
  renderNow(): void;
  // Drops every kept drawing (after fonts have loaded, for instance).
  invalidate(): void;
  destroy(): void;
}

export const DEFAULT_FREEZE_LAG = 32;

const EMPTY_SCENE: RenderScene = {
  allFigures: [],
  allLaserFigures: [],
  allEraserFigures: [],
  activeFigureInfo: null,
};

interface CacheEntry {
  revision: number;
  rainbow: boolean;
  prepared: Prepared;
}

function defaultLayer(): LayerCanvas {
  return document.createElement("canvas");
}

export function createRenderer(
  canvas: HTMLCanvasElement | LayerCanvas,
  options: RendererOptions = {},
): Renderer {
  const mode = options.mode ?? "cached";
  const scheduler = options.scheduler ?? animationFrameScheduler();
  const ctx = canvas.getContext("2d");
  const stats: RendererStats = {
    frames: 0,
    layerRebuilds: 0,
    layerRestores: 0,
    layerFigures: 0,
    preparedFigures: 0,
  };
  let cache = new WeakMap<Figure, CacheEntry>();
  const reported = new WeakMap<object, number>();
  let generation = 0;
  let scene = EMPTY_SCENE;
  let dpr = 1;
  let cancelFrame: (() => void) | null = null;
  let inFrame = false;
  let dirty = false;
  let lastHue: number | undefined;

  function prepared(figure: Figure): Prepared {
    if (mode === "full") {
      stats.preparedFigures += 1;
      return prepareFigure(figure);
    }
    const revision = figureRevision(figure);
    const rainbow = preparedAsRainbow(figure);
    const entry = cache.get(figure);
    if (entry !== undefined && entry.revision === revision && entry.rainbow === rainbow) {
      return entry.prepared;
    }
    stats.preparedFigures += 1;
    const built = prepareFigure(figure);
    cache.set(figure, { revision, rainbow, prepared: built });
    return built;
  }

  // One record in its own drawing state; a record that throws is skipped.
  function drawIsolated(target: Ctx, record: DrawnRecord, draw: () => void): void {
    target.save();
    try {
      draw();
    } catch (error) {
      const revision = figureRevision(record);
      if (reported.get(record) !== revision) {
        reported.set(record, revision);
        options.onDrawError?.(error, record);
      }
    } finally {
      target.restore();
    }
  }

  function drawFigure(target: Ctx, figure: Figure, env: DrawEnv, selected: boolean): void {
    drawIsolated(target, figure, () => {
      const paths = prepared(figure);
      paintFigure(target, figure, paths, env);
      if (selected) {
        target.restore();
        target.save();
        paintSelection(target, figure, paths);
      }
    });
  }

  function resetTransform(target: Ctx): void {
    target.setTransform(1, 0, 0, 1, 0, 0);
    target.clearRect(0, 0, canvas.width, canvas.height);
    target.setTransform(dpr, 0, 0, dpr, 0, 0);
  }

  const layers = createCommittedLayers({
    createLayer: options.createLayer ?? defaultLayer,
    frame: () => ({
      width: canvas.width,
      height: canvas.height,
      dpr,
      key: `${canvas.width}x${canvas.height}@${dpr}/${paletteRevision()}/${generation}`,
    }),
    paint: (target, figure, env) => drawFigure(target, figure, env, false),
    stats,
    freezeLag: options.freezeLag ?? DEFAULT_FREEZE_LAG,
  });

  function hotIndex(figures: readonly Figure[], selectedId: number | undefined): number {
    if (selectedId !== undefined) {
      const index = figures.findIndex((figure) => figure.id === selectedId);
      if (index >= 0) {
        return index;
      }
    }
    return Math.max(0, figures.length - 1);
  }

  function selectedIndex(figures: readonly Figure[], selectedId: number | undefined): number {
    return selectedId === undefined ? -1 : figures.findIndex((figure) => figure.id === selectedId);
  }

  function renderNow(): void {
    dirty = false;
    if (ctx === null) {
      return;
    }
    stats.frames += 1;
    const figures = scene.allFigures;
    const selectedId = scene.activeFigureInfo?.id;
    // Ids are unique, but a lookup takes the first figure that carries one.
    const selected = selectedIndex(figures, selectedId);
    const env: DrawEnv = { dpr, hue: undefined };
    resetTransform(ctx);
    let first = 0;
    if (mode === "cached" && figures.length > 0) {
      first = hotIndex(figures, selectedId);
      const base = layers.ensure(figures, first);
      if (base === null) {
        first = 0;
      } else if (base.entries.length > 0) {
        ctx.setTransform(1, 0, 0, 1, 0, 0);
        ctx.drawImage(base.canvas as CanvasImageSource, 0, 0);
        ctx.setTransform(dpr, 0, 0, dpr, 0, 0);
        env.hue = base.hue;
      }
    }
    figures.forEach((figure, i) => {
      if (i >= first) {
        drawFigure(ctx, figure, env, i === selected);
      }
    });
    for (const trail of scene.allLaserFigures) {
      if (trail?.type === "laser") {
        drawIsolated(ctx, trail, () => paintLaserTrail(ctx, trail, env));
      }
    }
    for (const trail of scene.allEraserFigures) {
      if (trail?.type === "eraser") {
        drawIsolated(ctx, trail, () => paintEraserTrail(ctx, trail));
      }
    }
    if (env.hue !== undefined && env.hue !== lastHue) {
      lastHue = env.hue;
      options.onRainbowHue?.(env.hue);
    }
  }

  function trailsShowing(): boolean {
    return (
      scene.allLaserFigures.some((trail) => trail.points.length > 0) ||
      scene.allEraserFigures.some((trail) => trail.points.length > 0)
    );
  }

  function frame(now: number): void {
    cancelFrame = null;
    inFrame = true;
    try {
      options.onFrame?.(now);
    } finally {
      inFrame = false;
    }
    if (dirty) {
      renderNow();
    }
    if (options.onFrame !== undefined && trailsShowing()) {
      requestFrame();
    }
  }

  function requestFrame(): void {
    if (cancelFrame === null) {
      cancelFrame = scheduler.request(frame);
    }
  }

  return {
    mode,
    stats,
    get pixelRatio() {
      return dpr;
    },
    update(next) {
      scene = next;
      dirty = true;
      if (!inFrame) {
        requestFrame();
      }
    },
    resize(viewport) {
      if (!sizeCanvas(canvas, viewport)) {
        return false;
      }
      dpr = deviceSizeOf(viewport).ratio;
      renderNow();
      return true;
    },
    renderNow,
    invalidate() {
      generation += 1;
      cache = new WeakMap();
      dirty = true;
      requestFrame();
    },
    destroy() {
      cancelFrame?.();
      cancelFrame = null;
      layers.destroy();
    },
  };
}
