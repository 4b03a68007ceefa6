// Gestures as the page draws them on its two canvases, frame by frame: after
// every pointer move or trail ageing step the live and committed canvases must
// equal their full redraws, and the composed picture the one-canvas one; and
// a move of a long stroke must repaint only a few tiles.
import {
  markFigureChanged,
  markStrokeFinished,
  markStrokeStarted,
  type EraserTrail,
  type Figure,
  type LaserTrail,
  type RenderScene,
} from "../../../overlay/engine";
import { testRenderer } from "./canvasTools";
import { layeredPair, type Mismatch } from "./session";

const WIDTH = 480;
const HEIGHT = 320;

let nextId = 5000;

function stroke(type: "pen" | "highlighter", colorIndex: number, extra: Partial<Figure> = {}) {
  return {
    id: nextId++,
    type,
    colorIndex,
    widthIndex: 1,
    strokeWidth: 10,
    rainbowColorDeg: 20,
    ratio: 1,
    points: [[40, 160]],
    ...extra,
  } as Figure;
}

export interface ScriptResult {
  mismatches: Mismatch[];
  steps: number;
  composedDiffering: number;
  canvasPixels: number;
  // Device pixels repainted per pointer move of the long highlighter stroke
  // (the last 40 moves), and the committed layer's work during it.
  movePixels: number[];
  committedWorkDuringStroke: number;
  hues: { layered: number[]; full: number[] };
  errors: number;
}

export function layeredScript(dpr: number): ScriptResult {
  const pair = layeredPair(WIDTH, HEIGHT, dpr);
  const full = testRenderer(WIDTH, HEIGHT, dpr, "full");
  const sides = [full, ...pair.sides];
  let figures: Figure[] = [
    stroke("pen", 2, {
      points: Array.from({ length: 30 }, (_, i) => [30 + i * 12, 60 + (i % 5) * 6]),
    }),
  ];
  const lasers: LaserTrail[] = [];
  const erasers: EraserTrail[] = [];
  let selectedId: number | null = null;
  const mismatches: Mismatch[] = [];
  let composedDiffering = 0;
  let steps = 0;
  let op = "";

  const frame = () => {
    const scene: RenderScene = {
      allFigures: figures,
      allLaserFigures: [...lasers],
      allEraserFigures: [...erasers],
      activeFigureInfo: selectedId === null ? null : { id: selectedId },
    };
    for (const side of sides) {
      side.renderer.update(scene);
      side.scheduler.flush();
    }
    const found = pair.check(full.canvas);
    mismatches.push(...found.exact.map((m) => ({ step: steps, op, ...m })));
    composedDiffering = Math.max(composedDiffering, found.composedDiffering);
    steps += 1;
  };
  // Points come in while the button is held; the release outlines the stroke
  // as finished.
  const grow = (figure: Figure, points: [number, number][]) => {
    markStrokeStarted(figure);
    for (const point of points) {
      figure.points.push(point);
      markFigureChanged(figure);
      figures = [...figures];
      frame();
    }
  };
  const release = (figure: Figure) => {
    markStrokeFinished(figure);
    figures = [...figures];
    frame();
  };
  const wave = (n: number, x0: number, y0: number, dx: number, amp: number) =>
    Array.from(
      { length: n },
      (_, i) => [x0 + i * dx, y0 + amp * Math.sin(i / 4)] as [number, number],
    );
  frame();

  // A long highlighter stroke over the pen, crossing itself: translucent ink
  // must never be laid twice.
  op = "highlighter";
  const highlighter = stroke("highlighter", 3, { strokeWidth: 14, points: [[40, 200]] });
  figures = [...figures, highlighter];
  frame();
  const layerWork = () => {
    const stats = pair.cached.renderer.stats;
    return stats.layerFigures + stats.layerRebuilds + stats.layerRestores;
  };
  const workBefore = layerWork();
  const movePixels: number[] = [];
  const path = [...wave(60, 40, 200, 6, 50), ...wave(40, 400, 120, -7, 30)];
  path.forEach((point, i) => {
    const before = pair.cached.renderer.stats.repaintedPixels;
    grow(highlighter, [point]);
    if (i >= path.length - 40) {
      movePixels.push(pair.cached.renderer.stats.repaintedPixels - before);
    }
  });
  release(highlighter);
  const committedWorkDuringStroke = layerWork() - workBefore;

  // A white pen (shadowed) and a rainbow pen growing.
  op = "white pen";
  const white = stroke("pen", 5, { color: "#FFFFFF", points: [[60, 280]] });
  figures = [...figures, white];
  grow(white, wave(25, 60, 280, 8, 12));
  release(white);
  op = "rainbow pen";
  const rainbow = stroke("pen", 0, { points: [[300, 40]] });
  figures = [...figures, rainbow];
  grow(rainbow, wave(25, 300, 40, 6, 20));
  release(rainbow);

  // A rectangle preview dragged large, then back small.
  op = "rectangle";
  const rectangle = {
    id: nextId++,
    type: "rectangle",
    colorIndex: 4,
    widthIndex: 1,
    strokeWidth: 6,
    rainbowColorDeg: 0,
    ratio: 1,
    lineStyle: "dashed",
    shapeSettings: { hasFill: true, fillOpacity: 30 },
    points: [
      [100, 100],
      [100, 100],
    ],
  } as Figure;
  figures = [...figures, rectangle];
  for (const [x, y] of [
    [150, 130],
    [300, 250],
    [440, 300],
    [250, 180],
    [130, 120],
  ]) {
    rectangle.points[1] = [x!, y!];
    markFigureChanged(rectangle);
    figures = [...figures];
    frame();
  }

  // A selected figure in the middle dragged about.
  op = "drag";
  selectedId = highlighter.id;
  frame();
  for (let i = 0; i < 5; i++) {
    for (const point of highlighter.points) {
      point[0] += 7;
      point[1] -= 3;
    }
    markFigureChanged(highlighter);
    figures = [...figures];
    frame();
  }
  selectedId = null;

  // A laser trail that grows and then fades point by point; an eraser trail.
  op = "laser";
  const laser: LaserTrail = {
    id: nextId++,
    type: "laser",
    colorIndex: 2,
    widthIndex: 1,
    rainbowColorDeg: 0,
    points: [],
  };
  lasers.push(laser);
  for (const point of wave(20, 80, 150, 15, 40)) {
    laser.points.push(point);
    frame();
  }
  op = "eraser";
  const eraser: EraserTrail = { id: nextId++, type: "eraser", widthIndex: 2, points: [] };
  erasers.push(eraser);
  for (const point of wave(12, 300, 220, 10, 20)) {
    eraser.points.push(point);
    laser.points.splice(0, 1);
    frame();
  }
  op = "fading";
  while (laser.points.length > 0 || eraser.points.length > 0) {
    laser.points.splice(0, 1);
    eraser.points.splice(0, 2);
    frame();
  }
  // Undo everything but the first stroke: the live canvas must be clear.
  op = "undo";
  figures = figures.slice(0, 1);
  frame();
  return {
    mismatches,
    steps,
    composedDiffering,
    canvasPixels: full.canvas.width * full.canvas.height,
    movePixels,
    committedWorkDuringStroke,
    hues: { layered: pair.cached.hues, full: full.hues },
    errors: sides.reduce((sum, side) => sum + side.errors.length, 0),
  };
}
