// A scripted drawing session of mixed operations on the model, the way the
// overlay's handlers change it: records changed in place and marked, then a
// new list published. The cached renderer and a full redraw draw every step;
// their pictures must be identical.
import {
  centerFigureAt,
  DEFAULT_COLORS,
  eraserHitsFigure,
  markFigureChanged,
  moveFigure,
  resizeFigure,
  shapeRatio,
  withCustomColor,
  type ArrowHeadType,
  type EraserTrail,
  type Figure,
  type LaserTrail,
  type LineStyle,
  type RenderScene,
  type RendererStats,
} from "../../../overlay/engine";
import { measureTextFigure } from "../../../overlay/engine";
import { compare, composed, testRenderer } from "./canvasTools";

const WIDTH = 320;
const HEIGHT = 240;

function random(seed: number) {
  let s = seed % 2147483647 || 1;
  const next = () => (s = (s * 16807) % 2147483647) / 2147483647;
  return {
    next,
    int: (n: number) => Math.floor(next() * n),
    pick: <T>(items: readonly T[]) => items[Math.floor(next() * items.length)]!,
    x: () => 10 + next() * (WIDTH - 20),
    y: () => 10 + next() * (HEIGHT - 20),
  };
}

type Random = ReturnType<typeof random>;

const TYPES = ["pen", "pen", "highlighter", "line", "arrow", "rectangle", "oval", "text"] as const;
const STYLES: LineStyle[] = ["solid", "dashed", "dotted"];
const HEADS: ArrowHeadType[] = ["arrow", "triangle", "circle", "diamond"];

let nextId = 1;

function newFigure(r: Random): Figure {
  const colorIndex = r.int(7);
  // Some figures carry no colour of their own and follow the palette.
  const color =
    r.next() < 0.3 ? {} : { color: r.pick(["#00BBFB", "#FF2956", "#FFFFFF", "#2BFB00"]) };
  const common = {
    id: nextId++,
    colorIndex,
    ...color,
    widthIndex: r.int(4),
    strokeWidth: r.next() < 0.2 ? undefined : 1 + r.int(20),
    rainbowColorDeg: r.next() * 360,
    rainbowSpeed: r.pick([1, 0.5, 4]),
    ratio: 1,
  };
  const x = r.x();
  const y = r.y();
  const type = r.pick(TYPES);
  switch (type) {
    case "pen":
    case "highlighter":
      return { ...common, type, points: [[x, y]] };
    case "line":
      return {
        ...common,
        type,
        lineStyle: r.pick(STYLES),
        points: [
          [x, y],
          [r.x(), r.y()],
        ],
      };
    case "arrow":
      return {
        ...common,
        type,
        lineStyle: r.pick(STYLES),
        arrowSettings: { headType: r.pick(HEADS), doubleHead: r.next() < 0.5 },
        points: [
          [x, y],
          [r.x(), r.y()],
        ],
      };
    case "rectangle":
    case "oval":
      return {
        ...common,
        type,
        lineStyle: r.pick(STYLES),
        shapeSettings: { hasFill: r.next() < 0.5, fillOpacity: r.int(101) },
        points: [
          [x, y],
          [r.x(), r.y()],
        ],
      };
    case "text": {
      const text = r.pick(["Note", "Two\nlines", "Hi!"]);
      const style = { fontSize: 14 + r.int(30), bold: r.next() < 0.5, italic: r.next() < 0.5 };
      const [width, height] = measureTextFigure(text, common.widthIndex, style);
      return {
        ...common,
        type,
        text,
        ...style,
        underline: r.next() < 0.5,
        strikethrough: r.next() < 0.5,
        scale: 0.5 + r.next(),
        width,
        height,
        points: [[x, y]],
      };
    }
  }
}

export interface Mismatch {
  step: number;
  op: string;
  // Which pictures: "cached" (one canvas), "live", "committed" or "composed".
  what?: string;
  differing: number;
  maxDiff: number;
  box?: number[] | undefined;
}

// Tolerance of the two canvases seen together against the one-canvas
// picture: colour weighed by alpha, out of 255. The live canvas is painted in
// tiles and shadowed records through bitmaps, and the engine antialiases a
// path cut by a clip, or a dash near a canvas edge, a little differently; such
// pixels sit where an edge crosses a tile border.
export const COMPOSED_TOLERANCE = 8;

// Two stacked canvases (the page's way) cached and fully redrawn: each canvas
// must equal its full redraw exactly; seen together they are compared with
// the one-canvas full redraw within the tolerance above.
export function layeredPair(width: number, height: number, dpr: number, freezeLag?: number) {
  const lag = freezeLag === undefined ? {} : { freezeLag };
  const cached = testRenderer(width, height, dpr, "cached", { layered: true, ...lag });
  const full = testRenderer(width, height, dpr, "full", { layered: true });
  return {
    sides: [cached, full],
    cached,
    // Exact differences of each canvas, and how many pixels of the composed
    // picture are beyond the tolerance.
    check(reference: HTMLCanvasElement) {
      const exact = (
        [
          ["live", compare(cached.canvas, full.canvas)],
          ["committed", compare(cached.committed!, full.committed!)],
        ] as const
      )
        .filter(([, d]) => d.differing > 0)
        .map(([what, d]) => ({ what, differing: d.differing, maxDiff: d.maxDiff, box: d.box }));
      const seen = compare(
        composed(cached.committed!, cached.canvas),
        reference,
        COMPOSED_TOLERANCE,
        true,
      );
      return { exact, composedDiffering: seen.differing };
    },
  };
}

export interface SessionResult {
  steps: number;
  // Steps whose pictures differed, with the operation that led to them.
  mismatches: Mismatch[];
  ops: Record<string, number>;
  huesCached: number[];
  huesFull: number[];
  huesLayered: number[];
  cachedStats: RendererStats;
  layeredStats: RendererStats;
  // The most pixels beyond the tolerance in any step's composed picture, and
  // the pixels of the canvas.
  composedDiffering: number;
  canvasPixels: number;
  paintedAtEnd: number;
  errors: number;
}

export function runSession(
  seed: number,
  steps: number,
  dpr: number,
  freezeLag?: number,
): SessionResult {
  const r = random(seed);
  let palette = DEFAULT_COLORS;
  const cached = testRenderer(
    WIDTH,
    HEIGHT,
    dpr,
    "cached",
    freezeLag === undefined ? {} : { freezeLag },
  );
  const full = testRenderer(WIDTH, HEIGHT, dpr, "full");
  const layered = layeredPair(WIDTH, HEIGHT, dpr, freezeLag);
  let figures: Figure[] = [];
  const undone: Figure[] = [];
  const lasers: LaserTrail[] = [];
  const erasers: EraserTrail[] = [];
  let selectedId: number | null = null;
  let live: Figure | null = null;
  const ops: Record<string, number> = {};
  const mismatches: SessionResult["mismatches"] = [];
  let composedDiffering = 0;

  const publish = () => {
    const scene: RenderScene = {
      allFigures: figures,
      allLaserFigures: [...lasers],
      allEraserFigures: [...erasers],
      activeFigureInfo: selectedId === null ? null : { id: selectedId },
      palette,
    };
    for (const side of [cached, full, ...layered.sides]) {
      side.renderer.update(scene);
      side.scheduler.flush();
    }
  };
  const anyFigure = () => (figures.length === 0 ? null : r.pick(figures));
  const changed = (figure: Figure) => {
    markFigureChanged(figure);
    figures = [...figures];
  };

  const operations: [string, number, () => void][] = [
    [
      "add",
      4,
      () => {
        selectedId = null;
        live = newFigure(r);
        figures = [...figures, live];
        undone.length = 0;
      },
    ],
    [
      "draw",
      6,
      () => {
        if (live === null || figures[figures.length - 1] !== live) return;
        if (live.type === "pen" || live.type === "highlighter") {
          const [x, y] = live.points[live.points.length - 1]!;
          for (let i = 0; i < 3; i++) {
            live.points.push([
              x + (r.next() - 0.3) * 30 * (i + 1),
              y + (r.next() - 0.5) * 30 * (i + 1),
            ]);
          }
        } else if (live.type !== "text") {
          live.points[1] = [r.x(), r.y()];
        }
        changed(live);
      },
    ],
    [
      "finish",
      2,
      () => {
        if (live !== null && (live.type === "rectangle" || live.type === "oval")) {
          live.ratio = shapeRatio(live);
          markFigureChanged(live);
        }
        live = null;
      },
    ],
    [
      "select",
      2,
      () => {
        selectedId = anyFigure()?.id ?? null;
      },
    ],
    [
      "deselect",
      1,
      () => {
        selectedId = null;
      },
    ],
    [
      "bring to front",
      1,
      () => {
        const figure = figures.find((f) => f.id === selectedId);
        if (figure !== undefined) {
          figures = [...figures.filter((f) => f !== figure), figure];
        }
      },
    ],
    [
      "move",
      3,
      () => {
        const figure = figures.find((f) => f.id === selectedId) ?? anyFigure();
        if (figure === null) return;
        moveFigure(figure, { x: 0, y: 0 }, { x: (r.next() - 0.5) * 40, y: (r.next() - 0.5) * 40 });
        changed(figure);
      },
    ],
    [
      "resize",
      2,
      () => {
        const figure = anyFigure();
        if (figure === null) return;
        const handle =
          figure.type === "text"
            ? r.pick(["pointAScale", "pointBScale", "pointCScale", "pointDScale"])
            : r.pick(["pointA", "pointB", "pointC", "pointD"]);
        resizeFigure(figure, handle, { x: r.x(), y: r.y(), isShiftPressed: r.next() < 0.5 });
        changed(figure);
      },
    ],
    [
      "recolour",
      2,
      () => {
        const figure = anyFigure();
        if (figure === null) return;
        figure.colorIndex = r.int(7);
        if (r.next() < 0.5) {
          figure.color = r.pick(["#7D4FCD", "#F9FF00", "#FFF"]);
          figure.highlighterColor = `${figure.color}70`;
        } else {
          delete figure.color;
          delete figure.highlighterColor;
        }
        changed(figure);
      },
    ],
    [
      "custom colour",
      1,
      () => {
        palette = withCustomColor(palette, 1 + r.int(6), r.pick(["#123456", "#ABCDEF", "#F0F"]));
      },
    ],
    [
      "erase",
      2,
      () => {
        const trail: EraserTrail = {
          id: nextId++,
          type: "eraser",
          widthIndex: r.int(4),
          points: [
            [r.x(), r.y()],
            [r.x(), r.y()],
          ],
        };
        erasers.push(trail);
        const removed = figures.filter((figure) => eraserHitsFigure(trail, figure));
        figures = figures.filter((figure) => !removed.includes(figure));
        if (live !== null && removed.includes(live)) live = null;
      },
    ],
    [
      "undo",
      2,
      () => {
        const last = figures[figures.length - 1];
        if (last === undefined) return;
        undone.push(last);
        figures = figures.slice(0, -1);
        if (last === live) live = null;
      },
    ],
    [
      "redo",
      1,
      () => {
        const figure = undone.pop();
        if (figure !== undefined) figures = [...figures, figure];
      },
    ],
    // Not drawn at random: once, halfway (below), so that the other
    // operations come in the same order whatever the table's weights.
    [
      "clear",
      0,
      () => {
        figures = [];
        undone.length = 0;
        selectedId = null;
        live = null;
      },
    ],
    [
      "paste",
      1,
      () => {
        const figure = anyFigure();
        if (figure === null) return;
        const copy = {
          ...figure,
          id: nextId++,
          points: centerFigureAt(figure, r.x(), r.y()),
        } as Figure;
        figures = [...figures, copy];
        selectedId = copy.id;
      },
    ],
    [
      "laser",
      2,
      () => {
        if (lasers.length === 0 || r.next() < 0.3) {
          lasers.push({
            id: nextId++,
            type: "laser",
            colorIndex: r.int(7),
            widthIndex: r.int(4),
            rainbowColorDeg: r.next() * 360,
            points: [],
          });
        }
        const trail = lasers[lasers.length - 1]!;
        trail.points.push([r.x(), r.y()], [r.x(), r.y()]);
      },
    ],
    [
      "age trails",
      2,
      () => {
        for (const trail of [...lasers, ...erasers]) {
          trail.points.splice(0, 1 + r.int(2));
        }
      },
    ],
  ];
  const weights = operations.reduce((sum, [, weight]) => sum + weight, 0);

  for (let step = 0; step < steps; step++) {
    let pick = r.next() * weights;
    const [name, , run] =
      step === Math.floor(steps / 2)
        ? operations.find(([op]) => op === "clear")!
        : (operations.find(([, weight]) => (pick -= weight) < 0) ?? operations[0]!);
    ops[name] = (ops[name] ?? 0) + 1;
    run();
    publish();
    const difference = compare(cached.canvas, full.canvas);
    if (difference.differing > 0) {
      mismatches.push({
        step,
        op: name,
        what: "cached",
        differing: difference.differing,
        maxDiff: difference.maxDiff,
      });
    }
    const layers = layered.check(full.canvas);
    mismatches.push(...layers.exact.map((found) => ({ step, op: name, ...found })));
    composedDiffering = Math.max(composedDiffering, layers.composedDiffering);
  }
  const end = compare(cached.canvas, full.canvas);
  return {
    steps,
    mismatches,
    ops,
    huesCached: cached.hues,
    huesFull: full.hues,
    huesLayered: layered.cached.hues,
    cachedStats: { ...cached.renderer.stats },
    layeredStats: { ...layered.cached.renderer.stats },
    composedDiffering,
    canvasPixels: full.canvas.width * full.canvas.height,
    paintedAtEnd: end.paintedA,
    errors: [cached, full, ...layered.sides].reduce((sum, side) => sum + side.errors.length, 0),
  };
}
