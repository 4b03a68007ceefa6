// Records and their reference drawings for the pixel cases: small builders
// of figures and trails, and the same pictures drawn from the rules.
import type {
  ArrowHeadType,
  Figure,
  LaserTrail,
  LineStyle,
  RenderScene,
  TextFigure,
} from "../../../overlay/engine";
import { measureTextFigure } from "../../../overlay/engine";
import {
  freehand,
  hsl,
  lazyPoints,
  roundStroke,
  selectionBox,
  strokeSegment,
  TRAIL,
  whiteShadow,
  type Ctx,
  type P,
} from "./reference";

export interface Sample {
  // Page pixels; read at the device pixel under it.
  at: P;
  rgba: [number, number, number, number];
  // Largest allowed difference per channel.
  tolerance: number;
}

export interface Case {
  name: string;
  width: number;
  height: number;
  scene(): RenderScene;
  // Draws the expected picture; returns the hue the pass should report.
  reference(ctx: Ctx, dpr: number): number | undefined;
  samples?: Sample[];
}

// A straight run (to sample on) that turns into a curve.
export function stroke(): P[] {
  const points: P[] = [];
  for (let x = 20; x <= 120; x += 5) {
    points.push([x, 60]);
  }
  for (let t = 1; t <= 20; t++) {
    points.push([120 + t * 5, 60 + 40 * Math.sin(t / 6)]);
  }
  return points;
}

let nextId = 1;
export const base = (colorIndex: number, color: string | undefined) => ({
  id: nextId++,
  colorIndex,
  ...(color === undefined ? {} : { color, highlighterColor: `${color}70` }),
  widthIndex: 1,
  rainbowColorDeg: 0,
  ratio: 1,
});

export const scene = (figures: Figure[], extra: Partial<RenderScene> = {}): RenderScene => ({
  allFigures: figures,
  allLaserFigures: [],
  allEraserFigures: [],
  activeFigureInfo: null,
  ...extra,
});

export function selected(figures: Figure[], index = 0): RenderScene {
  return scene(figures, { activeFigureInfo: { id: figures[index]!.id } });
}

// --- pens and highlighters -------------------------------------------------

export const pen = (): Figure => ({
  ...base(1, "#00BBFB"),
  type: "pen",
  strokeWidth: 8,
  points: stroke(),
});

export function drawPen(ctx: Ctx, color = "#00BBFB"): void {
  ctx.fillStyle = color;
  ctx.fill(freehand(stroke(), { size: 8, last: true }));
}

export const rainbowPen = (): Figure => ({
  ...base(0, undefined),
  type: "pen",
  strokeWidth: 12,
  rainbowColorDeg: 100,
  rainbowSpeed: 2,
  points: stroke(),
});

export function drawRainbowPen(ctx: Ctx): number {
  // Width max(12 - 4, 3) = 8.
  const points = lazyPoints(stroke(), 8);
  roundStroke(ctx, 8);
  let hue = 100;
  for (let i = 1; i < points.length; i++) {
    const a = points[i - 1]!;
    const b = points[i]!;
    const k = Math.hypot(b[0] - a[0], b[1] - a[1]) * 0.03 * 2;
    if (Math.round(k) === 0) {
      ctx.strokeStyle = hsl(hue);
    } else {
      const gradient = ctx.createLinearGradient(a[0], a[1], b[0], b[1]);
      gradient.addColorStop(0, hsl(hue));
      gradient.addColorStop(1, hsl(hue + k));
      ctx.strokeStyle = gradient;
    }
    strokeSegment(ctx, a, b);
    hue += k;
  }
  return hue;
}

export const highlighter = (): Figure => ({
  ...base(2, "#FF2956"),
  type: "highlighter",
  strokeWidth: 10,
  points: stroke(),
});

export function penBox(ctx: Ctx): void {
  const points = stroke();
  const xs = points.map(([x]) => x);
  const ys = points.map(([, y]) => y);
  const x = Math.min(...xs) - 5;
  const y = Math.min(...ys) - 5;
  selectionBox(ctx, x, y, Math.max(...xs) + 5 - x, Math.max(...ys) + 5 - y);
}

// --- lines -------------------------------------------------------------------

export const LINE: [P, P] = [
  [20, 40],
  [220, 120],
];

export const line = (
  lineStyle: LineStyle,
  colorIndex = 3,
  color: string | undefined = "#2BFB00",
): Figure => ({
  ...base(colorIndex, color),
  type: "line",
  strokeWidth: 6,
  lineStyle,
  points: [[...LINE[0]], [...LINE[1]]],
});

export const DASH: Record<LineStyle, (w: number) => number[]> = {
  solid: () => [],
  dashed: (w) => [3 * w, 2 * w],
  dotted: (w) => [0.1, 2 * w],
};

export function drawLine(
  ctx: Ctx,
  style: LineStyle,
  color: string | CanvasGradient = "#2BFB00",
): void {
  roundStroke(ctx, 6, DASH[style](6));
  ctx.strokeStyle = color;
  strokeSegment(ctx, LINE[0], LINE[1]);
}

// A point `s` page pixels along the line from its start.
export function alongLine(s: number): P {
  const length = Math.hypot(200, 80);
  return [20 + (200 / length) * s, 40 + (80 / length) * s];
}

// --- arrows ------------------------------------------------------------------

export const ARROW: [P, P] = [
  [30, 110],
  [200, 50],
];

export const arrow = (
  headType: ArrowHeadType,
  doubleHead: boolean,
  lineStyle: LineStyle = "solid",
): Figure => ({
  ...base(1, "#00BBFB"),
  type: "arrow",
  strokeWidth: 4,
  lineStyle,
  arrowSettings: { headType, doubleHead },
  points: [[...ARROW[0]], [...ARROW[1]]],
});

export function drawArrow(
  ctx: Ctx,
  head: ArrowHeadType,
  double: boolean,
  style: LineStyle = "solid",
  [start, end]: [P, P] = ARROW,
  color = "#00BBFB",
): void {
  const w = 4;
  const theta = Math.atan2(end[1] - start[1], end[0] - start[0]);
  const back = theta + Math.PI;
  const at = (p: P, d: number, angle: number): P => [
    p[0] + d * Math.cos(angle),
    p[1] + d * Math.sin(angle),
  ];
  roundStroke(ctx, w, DASH[style](w));
  ctx.strokeStyle = color;
  ctx.fillStyle = color;
  if (head === "arrow") {
    const a = 15 + 1.5 * w;
    strokeSegment(ctx, start, end);
    ctx.beginPath();
    for (const [tip, away] of double
      ? ([
          [end, back],
          [start, theta],
        ] as const)
      : ([[end, back]] as const)) {
      for (const side of [-Math.PI / 6, Math.PI / 6]) {
        ctx.moveTo(tip[0], tip[1]);
        const p = at(tip, a, away + side);
        ctx.lineTo(p[0], p[1]);
      }
    }
    ctx.stroke();
    return;
  }
  const a = head === "triangle" ? 10 + 2 * w : head === "circle" ? 5 + w : 8 + 1.5 * w;
  const inset = head === "triangle" ? 0.8 * a : a;
  strokeSegment(ctx, double ? at(start, inset, theta) : start, at(end, inset, back));
  const tips = double
    ? ([
        [end, back],
        [start, theta],
      ] as const)
    : ([[end, back]] as const);
  ctx.beginPath();
  for (const [tip, away] of tips) {
    if (head === "triangle") {
      const l = at(tip, a, away - Math.PI / 6);
      const r = at(tip, a, away + Math.PI / 6);
      ctx.moveTo(tip[0], tip[1]);
      ctx.lineTo(l[0], l[1]);
      ctx.lineTo(r[0], r[1]);
      ctx.closePath();
    } else if (head === "diamond") {
      const corners = [
        at(tip, a, away - Math.PI / 4),
        at(tip, a * Math.SQRT2, away),
        at(tip, a, away + Math.PI / 4),
      ];
      ctx.moveTo(tip[0], tip[1]);
      corners.forEach(([x, y]) => ctx.lineTo(x, y));
      ctx.closePath();
    }
  }
  for (const [tip] of tips) {
    if (head === "circle") {
      ctx.moveTo(tip[0] + a, tip[1]);
      ctx.arc(tip[0], tip[1], a, 0, 2 * Math.PI);
      ctx.closePath();
    }
  }
  ctx.fill();
}

// --- rectangles and ovals ------------------------------------------------------

export const BOX: [P, P] = [
  [200, 130],
  [30, 30],
];

export const shape = (
  type: "rectangle" | "oval",
  hasFill: boolean,
  extra: Partial<Figure> = {},
  points: [P, P] = BOX,
): Figure =>
  ({
    ...base(5, "#7D4FCD"),
    type,
    strokeWidth: 5,
    lineStyle: "solid",
    shapeSettings: { hasFill, fillOpacity: 40 },
    points: [[...points[0]], [...points[1]]],
    ...extra,
  }) as Figure;

export function drawShape(
  ctx: Ctx,
  path: Path2D,
  fill: string | null,
  options: {
    width?: number;
    dash?: number[];
    stroke?: string | CanvasGradient;
    shadow?: number;
  } = {},
): void {
  if (fill !== null) {
    ctx.fillStyle = fill;
    ctx.fill(path);
  }
  roundStroke(ctx, options.width ?? 5, options.dash ?? []);
  if (options.shadow !== undefined) {
    whiteShadow(ctx, options.shadow);
  }
  ctx.strokeStyle = options.stroke ?? "#7D4FCD";
  ctx.stroke(path);
}

// --- texts ---------------------------------------------------------------------

export function textFigure(extra: Partial<TextFigure>): Figure {
  const figure: TextFigure = {
    ...base(2, "#FF2956"),
    type: "text",
    widthIndex: 2,
    points: [[20, 20]],
    text: "Hello there\nsecond line",
    scale: 1.5,
    width: 0,
    height: 0,
    fontFamily: "Excalifont",
    fontSize: 24,
    bold: true,
    italic: true,
    underline: true,
    strikethrough: true,
    ...extra,
  };
  [figure.width, figure.height] = measureTextFigure(figure.text, figure.widthIndex, figure);
  return figure;
}

export function drawText(
  ctx: Ctx,
  dpr: number,
  figure: Figure,
  font: string,
  size: number,
  offsets: [number, number],
  color: (ctx: Ctx) => string | CanvasGradient,
  shadow = false,
): void {
  const t = figure as TextFigure;
  ctx.translate(t.points[0]![0], t.points[0]![1]);
  ctx.scale(t.scale, t.scale);
  ctx.textBaseline = "top";
  ctx.font = font;
  const paint = color(ctx);
  if (shadow) {
    whiteShadow(ctx, dpr);
  }
  ctx.fillStyle = paint;
  ctx.strokeStyle = paint;
  ctx.lineWidth = size * 0.05;
  t.text.split("\n").forEach((line, j) => {
    const y = j * size * 1.25 + (dpr > 1 ? offsets[1] : offsets[0]);
    ctx.fillText(line, 0, y);
    const width = ctx.measureText(line).width;
    for (const [on, at] of [
      [t.underline, 1.1],
      [t.strikethrough, 0.5],
    ] as const) {
      if (on) {
        ctx.beginPath();
        ctx.moveTo(0, y + size * at);
        ctx.lineTo(width, y + size * at);
        ctx.stroke();
      }
    }
  });
}

// --- trails --------------------------------------------------------------------

export const laser = (colorIndex: number, color: string | undefined, hue = 0): LaserTrail => ({
  ...base(colorIndex, color),
  type: "laser",
  widthIndex: 2,
  rainbowColorDeg: hue,
  points: stroke(),
});

export function drawLaser(
  ctx: Ctx,
  dpr: number,
  glow: string | CanvasGradient,
  shadow: string,
): void {
  ctx.shadowColor = shadow;
  ctx.shadowBlur = 10 * dpr;
  ctx.fillStyle = glow;
  ctx.fill(freehand(stroke(), { ...TRAIL, size: 12 }));
  ctx.fillStyle = "#FFF";
  ctx.fill(freehand(stroke(), { ...TRAIL, size: 4.5 }));
}
