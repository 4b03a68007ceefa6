// Renderer behaviours checked by counting and by a few pixels: what a frame
// redraws, failures, sizing, trails and the reported hue.
import {
  createManualScheduler,
  createRenderer,
  createTrailAger,
  markFigureChanged,
  type Figure,
  type EraserTrail,
  type LaserTrail,
  type RenderScene,
} from "../../../overlay/engine";
import type { RendererStats } from "../../../overlay/engine";
import { TILE } from "../../../overlay/engine/render/liveLayer";
import { compare, pixelAt, testRenderer } from "./canvasTools";

let nextId = 1000;

function penAt(y: number, extra: Partial<Figure> = {}): Figure {
  return {
    id: nextId++,
    type: "pen",
    colorIndex: 1,
    color: "#00BBFB",
    widthIndex: 1,
    strokeWidth: 6,
    rainbowColorDeg: 0,
    ratio: 1,
    points: [
      [10, y],
      [60, y],
      [110, y],
    ],
    ...extra,
  } as Figure;
}

function sceneOf(
  figures: Figure[],
  selectedId: number | null = null,
  lasers: LaserTrail[] = [],
): RenderScene {
  return {
    allFigures: figures,
    allLaserFigures: lasers,
    allEraserFigures: [],
    activeFigureInfo: selectedId === null ? null : { id: selectedId },
  };
}

const snapshot = (stats: RendererStats): RendererStats => ({ ...stats });

// Pointer-rate changes to the figure being drawn: how much each frame redoes.
export function liveStroke() {
  const { renderer, scheduler } = testRenderer(200, 200, 1, "cached");
  const committed = Array.from({ length: 50 }, (_, i) => penAt(2 + i * 4));
  renderer.update(sceneOf(committed));
  scheduler.flush();
  const afterCommitted = snapshot(renderer.stats);

  const live = penAt(190);
  let figures = [...committed, live];
  renderer.update(sceneOf(figures));
  scheduler.flush();
  const afterAdd = snapshot(renderer.stats);

  for (let i = 0; i < 20; i++) {
    live.points.push([110 + i * 4, 190 - i]);
    markFigureChanged(live);
    figures = [...figures];
    renderer.update(sceneOf(figures));
    scheduler.flush();
  }
  const afterMoves = snapshot(renderer.stats);

  // Three pointer moves within one frame give one redraw.
  for (let i = 0; i < 3; i++) {
    live.points.push([190, 150 + i]);
    markFigureChanged(live);
    renderer.update(sceneOf([...figures]));
  }
  const framesRun = scheduler.flush();
  const afterBurst = snapshot(renderer.stats);

  // The next stroke: the finished one joins the layer by an append.
  const next = penAt(100);
  figures = [...figures, next];
  renderer.update(sceneOf(figures));
  scheduler.flush();
  const afterNext = snapshot(renderer.stats);

  // Undo of the last figure.
  figures = figures.slice(0, -1);
  renderer.update(sceneOf(figures));
  scheduler.flush();
  const afterUndo = snapshot(renderer.stats);
  return { afterCommitted, afterAdd, afterMoves, framesRun, afterBurst, afterNext, afterUndo };
}

// Taking back the newest of many figures: the frozen layer is copied and only
// the figures after it are painted again.
export function undoRestores() {
  const { renderer, scheduler } = testRenderer(200, 200, 1, "cached");
  let figures = Array.from({ length: 150 }, (_, i) => penAt(1 + i));
  renderer.update(sceneOf(figures));
  scheduler.flush();
  const before = snapshot(renderer.stats);
  figures = figures.slice(0, -1);
  renderer.update(sceneOf(figures));
  scheduler.flush();
  return { before, after: snapshot(renderer.stats) };
}

// Dragging a selected figure in the middle of the list.
export function dragSelected() {
  const { renderer, scheduler } = testRenderer(200, 200, 1, "cached");
  const figures = Array.from({ length: 30 }, (_, i) => penAt(5 + i * 6));
  renderer.update(sceneOf(figures));
  scheduler.flush();
  const target = figures[10]!;
  renderer.update(sceneOf([...figures], target.id));
  scheduler.flush();
  const afterSelect = snapshot(renderer.stats);
  for (let i = 0; i < 10; i++) {
    for (const point of target.points) point[0] += 1;
    markFigureChanged(target);
    renderer.update(sceneOf([...figures], target.id));
    scheduler.flush();
  }
  return { afterSelect, afterDrag: snapshot(renderer.stats) };
}

// A record that throws is skipped and reported once; records with colours
// that are not colours paint in their palette colour, not their neighbour's.
export function failures() {
  const { canvas, renderer, scheduler, errors } = testRenderer(200, 120, 1, "cached");
  const red = penAt(20, { colorIndex: 2, color: "#FF2956" });
  const broken = penAt(40);
  Object.defineProperty(broken, "points", {
    get() {
      throw new Error("a broken record");
    },
  });
  const badColor = penAt(60, { colorIndex: 3, color: "not a colour" });
  const shortHex = penAt(80, { colorIndex: 1, color: "#FFF" });
  const badIndex = penAt(100, { colorIndex: 99, color: undefined });
  const figures = [red, broken, badColor, shortHex, badIndex];
  renderer.update(sceneOf(figures));
  scheduler.flush();
  renderer.update(sceneOf([...figures]));
  scheduler.flush();
  renderer.renderNow();
  return {
    errors: errors.map(String),
    red: pixelAt(canvas, 60, 20, 1),
    broken: pixelAt(canvas, 60, 40, 1),
    badColor: pixelAt(canvas, 60, 60, 1),
    shortHex: pixelAt(canvas, 60, 80, 1),
    badIndex: pixelAt(canvas, 60, 100, 1),
  };
}

// Sizing: the same device size leaves the canvas alone; a new pixel ratio
// draws at the new resolution with the same page coordinates.
export function sizing() {
  const { canvas, renderer } = testRenderer(200, 100, 1, "cached");
  renderer.update(sceneOf([penAt(50)]));
  renderer.renderNow();
  const frames = renderer.stats.frames;
  const same = renderer.resize({ width: 200, height: 100, devicePixelRatio: 1 });
  const framesAfterSame = renderer.stats.frames;
  const atOne = pixelAt(canvas, 60, 50, 1);
  const changed = renderer.resize({ width: 200, height: 100, devicePixelRatio: 2 });
  return {
    same,
    framesUnchanged: framesAfterSame === frames,
    changed,
    size: [canvas.width, canvas.height, canvas.style.width, canvas.style.height],
    atOne,
    atTwo: pixelAt(canvas, 60, 50, 2),
    offLine: pixelAt(canvas, 60, 60, 2),
    pixelRatio: renderer.pixelRatio,
  };
}

// Two rainbow strokes: each reports where it ended; a rainbow rectangle
// advances the hue by 30 × speed.
export function rainbowHues() {
  const { renderer, scheduler, hues } = testRenderer(200, 200, 1, "cached");
  const first = penAt(20, { colorIndex: 0, color: undefined, rainbowColorDeg: 10, strokeWidth: 8 });
  renderer.update(sceneOf([first]));
  scheduler.flush();
  const second = penAt(60, {
    colorIndex: 0,
    color: undefined,
    rainbowColorDeg: hues[hues.length - 1]!,
    strokeWidth: 8,
  });
  renderer.update(sceneOf([first, second]));
  scheduler.flush();
  const rectangle = {
    id: nextId++,
    type: "rectangle",
    colorIndex: 0,
    widthIndex: 1,
    strokeWidth: 4,
    rainbowColorDeg: 300,
    rainbowSpeed: 2,
    ratio: 1,
    points: [
      [20, 100],
      [150, 180],
    ],
  } as Figure;
  renderer.update(sceneOf([first, second, rectangle]));
  scheduler.flush();
  // Nothing new to report: the same final hue is not sent again.
  renderer.update(sceneOf([first, second, rectangle]));
  scheduler.flush();
  return { hues };
}

// Trails age per frame: frames keep coming while a trail shows points.
export function trailFrames() {
  const ager = createTrailAger();
  const trail: LaserTrail = {
    id: nextId++,
    type: "laser",
    colorIndex: 1,
    widthIndex: 1,
    rainbowColorDeg: 0,
    points: [],
  };
  let scene = sceneOf([], null, [trail]);
  const now = { value: 0 };
  const { renderer, scheduler } = testRenderer(200, 100, 1, "cached", {
    onFrame: (time) => {
      now.value = time;
      if (ager.expire(scene.allLaserFigures, time)) {
        scene = sceneOf([], null, [...scene.allLaserFigures]);
        renderer.update(scene);
      }
    },
  });
  for (let i = 0; i < 5; i++) {
    trail.points.push([10 + i * 20, 50]);
    ager.pointAdded(trail, i * 100);
  }
  renderer.update(scene);
  const left: number[] = [];
  let flushes = 0;
  for (let time = 500; scheduler.pending > 0 && flushes < 100; time += 250) {
    scheduler.flush(time);
    flushes += 1;
    left.push(trail.points.length);
  }
  return { left, flushes, pending: scheduler.pending, frames: renderer.stats.frames };
}

// A canvas that tells whether anything drew on it since it was last given a
// size: the engine makes a canvas's screen-sized bitmap at the first call
// that draws, and drops it when the canvas is sized again.
function trackedCanvas(width = 0, height = 0) {
  const canvas = document.createElement("canvas");
  canvas.width = width;
  canvas.height = height;
  // The calls made on its context, by name and arguments.
  const calls: { name: string; args: unknown[] }[] = [];
  const state = { canvas, drawnOn: false, calls };
  const getContext = canvas.getContext.bind(canvas);
  const wrapped = (kind: "2d") => {
    const ctx = getContext(kind);
    if (ctx === null) return null;
    return new Proxy(ctx, {
      get(target, name) {
        const value: unknown = Reflect.get(target, name);
        if (typeof value !== "function") return value;
        return (...args: unknown[]) => {
          if (name !== "measureText") state.drawnOn = true;
          calls.push({ name: String(name), args });
          return (value as (...a: unknown[]) => unknown).apply(target, args);
        };
      },
      set(target, name, value) {
        return Reflect.set(target, name, value, target);
      },
    });
  };
  Object.defineProperty(canvas, "getContext", { value: wrapped });
  for (const side of ["width", "height"] as const) {
    const own = Object.getOwnPropertyDescriptor(HTMLCanvasElement.prototype, side)!;
    Object.defineProperty(canvas, side, {
      get: () => own.get!.call(canvas) as number,
      set: (value: number) => {
        own.set!.call(canvas, value);
        state.drawnOn = false;
      },
    });
  }
  return state;
}

// Which of the screen-sized canvases were drawn on: at start, while the
// first stroke is drawn, with committed figures, with enough of them for the
// frozen layer, after a clear, and while a laser trail shows and after.
export function canvasUse() {
  const live = trackedCanvas();
  const committed = trackedCanvas();
  const layers: ReturnType<typeof trackedCanvas>[] = [];
  // The live layer's tile bitmap: not a screen-sized layer, so counted apart.
  const tiles: ReturnType<typeof trackedCanvas>[] = [];
  const scheduler = createManualScheduler();
  const renderer = createRenderer(live.canvas, {
    scheduler,
    committedCanvas: committed.canvas,
    createLayer: () => {
      const layer = trackedCanvas();
      layers.push(layer);
      return layer.canvas;
    },
    createTile: () => {
      const tile = trackedCanvas();
      tiles.push(tile);
      return tile.canvas;
    },
  });
  renderer.resize({ width: 300, height: 200, devicePixelRatio: 1 });
  const show = (figures: Figure[], lasers: LaserTrail[] = []) => {
    renderer.update(sceneOf(figures, null, lasers));
    scheduler.flush();
  };
  const held = () => ({
    live: live.drawnOn,
    committed: committed.drawnOn,
    // Offscreen canvases (layers, a trail's own bitmap) holding a picture.
    layers: layers.filter((layer) => layer.drawnOn && layer.canvas.width > 0).length,
  });
  show([]);
  const atStart = held();
  const first = [penAt(20)];
  show(first);
  const firstStroke = held();
  const some = Array.from({ length: 10 }, (_, i) => penAt(10 + i * 15));
  show(some);
  const fewFigures = held();
  const many = Array.from({ length: 80 }, (_, i) => penAt(2 + i * 2));
  show(many);
  const manyFigures = held();
  show([]);
  const cleared = held();
  // The next figures after a clear: the layer made before it is used again,
  // emptied, so an undo that restores from it shows the new figures alone.
  const again = Array.from({ length: 80 }, (_, i) =>
    penAt(3 + i * 2, { colorIndex: 2, color: "#FF2956" }),
  );
  show(again);
  const restoresBefore = renderer.stats.layerRestores;
  show(again.slice(0, -2));
  const reference = trackedCanvas();
  const fresh = createRenderer(trackedCanvas().canvas, {
    scheduler,
    committedCanvas: reference.canvas,
  });
  fresh.resize({ width: 300, height: 200, devicePixelRatio: 1 });
  fresh.update(sceneOf(again.slice(0, -2)));
  scheduler.flush();
  const afterClear = {
    layersMade: layers.length,
    restored: renderer.stats.layerRestores - restoresBefore,
    differing: compare(committed.canvas, reference.canvas).differing,
  };
  fresh.destroy();
  show([]);
  const laser: LaserTrail = {
    id: nextId++,
    type: "laser",
    colorIndex: 1,
    widthIndex: 1,
    rainbowColorDeg: 0,
    points: [
      [30, 30],
      [90, 60],
    ],
  };
  show([], [laser]);
  const laserShown = held();
  show([], []);
  const laserGone = held();
  const picture = pixelAt(live.canvas, 60, 45, 1);
  renderer.destroy();
  return {
    atStart,
    firstStroke,
    fewFigures,
    manyFigures,
    cleared,
    afterClear,
    laserShown,
    laserGone,
    picture,
    tiles: tiles.map((tile) => [tile.canvas.width, tile.canvas.height]),
  };
}

// What the drawing canvas is asked to paint while a stroke grows, a figure is
// selected and dragged, and laser and eraser trails come and go: every call
// that changes its pixels, with the device rectangle it can reach. The engine
// takes the bounds of whatever is drawn on a canvas as its changed area, clip
// or not, so only calls bounded by a tile keep an update the size of a tile.
export function liveCanvasDraws() {
  const live = trackedCanvas();
  const scheduler = createManualScheduler();
  const renderer = createRenderer(live.canvas, {
    scheduler,
    committedCanvas: trackedCanvas().canvas,
  });
  renderer.resize({ width: 600, height: 400, devicePixelRatio: 1 });
  const show = (scene: RenderScene) => {
    renderer.update(scene);
    scheduler.flush();
  };
  const stroke = penAt(200, { points: [[20, 200]] });
  const figures = [penAt(40), stroke];
  for (let i = 1; i <= 40; i++) {
    stroke.points.push([20 + i * 14, 200 + (i % 7) * 9]);
    markFigureChanged(stroke);
    show(sceneOf(figures));
  }
  show(sceneOf(figures, stroke.id));
  for (let i = 1; i <= 5; i++) {
    stroke.points = stroke.points.map(([x = 0, y = 0]) => [x + 3, y + 2]);
    markFigureChanged(stroke);
    show(sceneOf(figures, stroke.id));
  }
  const laser: LaserTrail = {
    id: nextId++,
    type: "laser",
    colorIndex: 1,
    widthIndex: 1,
    rainbowColorDeg: 0,
    points: [[30, 30]],
  };
  const eraser: EraserTrail = { id: nextId++, type: "eraser", widthIndex: 2, points: [[500, 50]] };
  for (let i = 1; i <= 20; i++) {
    laser.points.push([30 + i * 25, 30 + i * 15]);
    eraser.points.push([500 - i * 20, 50 + i * 12]);
    show({ ...sceneOf(figures), allLaserFigures: [laser], allEraserFigures: [eraser] });
  }
  show(sceneOf([]));
  renderer.destroy();
  const painting = ["fill", "stroke", "fillRect", "strokeRect", "fillText", "strokeText"];
  const byName: Record<string, number> = {};
  // The calls that may change pixels beyond one tile.
  const wide: string[] = [];
  for (const { name, args } of live.calls) {
    const numbers = args.filter((arg): arg is number => typeof arg === "number");
    let rect: number[] | null = null;
    if (name === "clearRect") rect = numbers.slice(0, 4);
    else if (name === "drawImage") rect = numbers.length >= 8 ? numbers.slice(4, 8) : null;
    else if (!painting.includes(name) && name !== "putImageData") continue;
    byName[name] = (byName[name] ?? 0) + 1;
    const [x = 0, y = 0, w = Infinity, h = Infinity] = rect ?? [];
    const oneTile =
      rect !== null &&
      w <= TILE &&
      h <= TILE &&
      Math.floor(x / TILE) === Math.floor((x + w - 1) / TILE) &&
      Math.floor(y / TILE) === Math.floor((y + h - 1) / TILE);
    if (!oneTile) wide.push(`${name}(${numbers.join(", ")})`);
  }
  return { byName, wide };
}
