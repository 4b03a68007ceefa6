// The canvas renderer: draws the figures, trails and selection of a scene at
// most once per animation frame.
//
// "cached" (the page's mode): each figure's paths are built once per revision;
// the figures below the hot one (the selected figure, else the last figure,
// which is the one being drawn) form the committed layer, repainted only when
// they change (see committedLayers). With a committed canvas (the page stacks
// it under the drawing canvas) that layer is painted there directly and the
// drawing canvas holds only the hot figure, the figures above it, the trails
// and the selection marks, repainted per frame only where they changed (see
// liveLayer). With one canvas, a frame clears it, copies the layer and draws
// the rest.
// "full": every frame rebuilds and draws everything; the reference the cached
// mode must equal pixel for pixel, and the benchmark's baseline.
import { DEFAULT_COLORS, figureRevision } from "../model";
import type { ActiveFigureInfo, EraserTrail, Figure, LaserTrail, Palette } from "../model";
import { deviceSizeOf, sizeCanvas, type Viewport } from "./canvasSize";
import {
  castsShadow,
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
import {
  eraserExtent,
  figureExtent,
  laserExtent,
  selectionExtent,
  type DeviceRect,
} from "./extents";
import { createLiveLayer, pointsSignature, type LiveItem, type LiveShape } from "./liveLayer";
import { highlighterColorOf, solidColorOf } from "./colors";
import { animationFrameScheduler, type FrameScheduler } from "../store/scheduler";

export interface RenderScene {
  allFigures: readonly Figure[];
  // Changes when a figure of the list changed in place (the list is the same
  // array); each figure's own revision says which.
  figuresRevision?: number;
  allLaserFigures: readonly LaserTrail[];
  allEraserFigures: readonly EraserTrail[];
  activeFigureInfo?: ActiveFigureInfo | null;
  // The colours of records that carry none of their own; the built-in ones
  // when left out.
  palette?: Palette;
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
  // The live layer's one tile-sized bitmap, on which each changed tile is
  // painted before it is copied into the drawing canvas; `createLayer` when
  // left out.
  createTile?: () => LayerCanvas;
  // How far the frozen layer trails the working one (figures an undo can take
  // back without a full repaint).
  freezeLag?: number;
  // The canvas stacked under the drawing canvas that shows the committed
  // figures; without it everything is drawn on the one canvas.
  committedCanvas?: HTMLCanvasElement | LayerCanvas;
}

export interface RendererStats extends LayerStats {
  // Frames drawn.
  frames: number;
  // Figures whose paths were built (cache misses; every figure in "full").
  preparedFigures: number;
  // Device pixels cleared and repainted on the visible canvases, summed over
  // frames.
  repaintedPixels: number;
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
  // The rectangles of the drawing canvas that the last frame repainted.
  readonly lastRepaint: readonly DeviceRect[];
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
    repaintedPixels: 0,
  };
  const committedCanvas = options.committedCanvas;
  const committedCtx = committedCanvas?.getContext("2d") ?? null;
  const live =
    ctx === null
      ? null
      : createLiveLayer(
          canvas,
          ctx,
          options.createLayer ?? defaultLayer,
          options.createTile ?? options.createLayer ?? defaultLayer,
        );
  let lastRepaint: readonly DeviceRect[] = [];
  let cache = new WeakMap<Figure, CacheEntry>();
  const reported = new WeakMap<object, number>();
  let generation = 0;
  let scene = EMPTY_SCENE;
  let dpr = 1;
  let cancelFrame: (() => void) | null = null;
  let inFrame = false;
  let dirty = false;
  let lastHue: number | undefined;
  // Every kept picture was painted with `painted`; a scene with another
  // palette moves `paletteGeneration` on, which makes them all stale.
  let painted: Palette = DEFAULT_COLORS;
  let paletteGeneration = 0;

  function palette(): Palette {
    const current = scene.palette ?? DEFAULT_COLORS;
    if (current !== painted) {
      painted = current;
      paletteGeneration += 1;
    }
    return current;
  }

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
    // A stroke being drawn builds on what it was prepared as a frame ago.
    const built = prepareFigure(figure, entry?.rainbow === rainbow ? entry.prepared : undefined);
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
      key: frameKey(),
      palette: palette(),
    }),
    paint: (target, figure, env) => drawFigure(target, figure, env, false),
    stats,
    freezeLag: options.freezeLag ?? DEFAULT_FREEZE_LAG,
    ...(committedCtx === null ? {} : { workingCanvas: committedCanvas }),
  });

  function frameKey(): string {
    palette();
    return `${canvas.width}x${canvas.height}@${dpr}/${paletteGeneration}/${generation}`;
  }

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

  function reportHue(hue: number | undefined): void {
    if (hue !== undefined && hue !== lastHue) {
      lastHue = hue;
      options.onRainbowHue?.(hue);
    }
  }

  // Paints one live record alone; answers the hue it ended at.
  function paintAlone(
    target: Ctx,
    record: DrawnRecord,
    paint: (env: DrawEnv) => void,
    clip?: DeviceRect,
  ) {
    const env: DrawEnv = { dpr, hue: undefined, palette: palette() };
    if (clip !== undefined) {
      env.clip = { x: clip.x / dpr, y: clip.y / dpr, w: clip.w / dpr, h: clip.h / dpr };
    }
    drawIsolated(target, record, () => paint(env));
    return env.hue;
  }

  function figureShape(figure: Figure): LiveShape | null {
    const paths = prepared(figure);
    if (paths.kind === "fill") {
      const white = castsShadow(figure);
      const color =
        figure.type === "highlighter"
          ? highlighterColorOf(figure, palette())
          : solidColorOf(figure, palette());
      return {
        kind: "outline",
        style: `${figure.type}/${color}/${white}`,
        outline: paths.outline,
      };
    }
    if (paths.kind === "rainbowPen") {
      return { kind: "segments", style: "", width: paths.width, segments: paths.segments };
    }
    return null;
  }

  function liveItems(measure: Ctx, figures: readonly Figure[], from: number, selected: number) {
    const items: LiveItem[] = [];
    figures.forEach((figure, i) => {
      if (i < from) return;
      const key = `${figureRevision(figure)}/${preparedAsRainbow(figure)}`;
      items.push({
        kind: "figure",
        record: figure,
        signature: { key },
        shadowed: castsShadow(figure),
        extent: () => figureExtent(figure, prepared(figure), measure, dpr),
        shape: () => figureShape(figure),
        paint: (target, clip) =>
          paintAlone(
            target,
            figure,
            (env) => paintFigure(target, figure, prepared(figure), env),
            clip,
          ),
      });
      if (i === selected) {
        items.push({
          kind: "selection",
          record: figure,
          signature: { key },
          shadowed: false,
          extent: () => selectionExtent(figure, prepared(figure)),
          shape: () => null,
          paint: (target) =>
            paintAlone(target, figure, () => paintSelection(target, figure, prepared(figure))),
        });
      }
    });
    for (const trail of scene.allLaserFigures) {
      if (trail?.type === "laser") {
        const style = [
          trail.colorIndex,
          trail.color,
          trail.widthIndex,
          trail.rainbowColorDeg,
          trail.rainbowSpeed,
        ].join("/");
        items.push({
          kind: "laser",
          record: trail,
          signature: pointsSignature(style, trail.points),
          shadowed: true,
          extent: () => laserExtent(trail, dpr),
          shape: () => null,
          paint: (target) =>
            paintAlone(target, trail, (env) => paintLaserTrail(target, trail, env)),
        });
      }
    }
    for (const trail of scene.allEraserFigures) {
      if (trail?.type === "eraser") {
        items.push({
          kind: "eraser",
          record: trail,
          signature: pointsSignature(String(trail.widthIndex), trail.points),
          shadowed: false,
          extent: () => eraserExtent(trail),
          shape: () => null,
          paint: (target) => paintAlone(target, trail, () => paintEraserTrail(target, trail)),
        });
      }
    }
    return items;
  }

  // Two canvases: the committed figures below, the live records above.
  function renderLayered(target: Ctx, below: Ctx, liveLayer: NonNullable<typeof live>): void {
    const figures = scene.allFigures;
    const selectedId = scene.activeFigureInfo?.id;
    const selected = selectedIndex(figures, selectedId);
    let hot = figures.length > 0 ? hotIndex(figures, selectedId) : 0;
    let hue: number | undefined;
    if (mode === "cached") {
      const base = layers.ensure(figures, hot);
      if (base === null) {
        hot = 0;
      } else {
        hue = base.hue;
      }
    } else {
      below.setTransform(1, 0, 0, 1, 0, 0);
      below.clearRect(0, 0, canvas.width, canvas.height);
      below.setTransform(dpr, 0, 0, dpr, 0, 0);
      stats.repaintedPixels += canvas.width * canvas.height;
      const env: DrawEnv = { dpr, hue: undefined, palette: palette() };
      figures.slice(0, hot).forEach((figure) => drawFigure(below, figure, env, false));
      hue = env.hue;
    }
    const frame = liveLayer.draw(
      liveItems(target, figures, hot, selected),
      frameKey(),
      dpr,
      mode === "full",
    );
    stats.repaintedPixels += frame.repainted;
    lastRepaint = frame.rects;
    reportHue(frame.hue ?? hue);
  }

  function renderNow(): void {
    dirty = false;
    if (ctx === null) {
      return;
    }
    stats.frames += 1;
    if (committedCtx !== null && live !== null) {
      renderLayered(ctx, committedCtx, live);
      return;
    }
    const figures = scene.allFigures;
    const selectedId = scene.activeFigureInfo?.id;
    // Ids are unique, but a lookup takes the first figure that carries one.
    const selected = selectedIndex(figures, selectedId);
    const env: DrawEnv = { dpr, hue: undefined, palette: palette() };
    resetTransform(ctx);
    stats.repaintedPixels += canvas.width * canvas.height;
    lastRepaint = [{ x: 0, y: 0, w: canvas.width, h: canvas.height }];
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
    reportHue(env.hue);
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
      const sized = sizeCanvas(canvas, viewport);
      const sizedBelow = committedCanvas !== undefined && sizeCanvas(committedCanvas, viewport);
      if (!sized && !sizedBelow) {
        return false;
      }
      dpr = deviceSizeOf(viewport).ratio;
      renderNow();
      return true;
    },
    renderNow,
    get lastRepaint() {
      return lastRepaint;
    },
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
