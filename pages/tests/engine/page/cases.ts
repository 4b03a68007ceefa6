// One case per kind and style of record: the scene the renderer draws, the
// reference drawing of the same scene, and a few pixels whose colours the
// rules fix outright.
import type {
  ArrowHeadType,
  EraserTrail,
  Figure,
  LaserTrail,
  LineStyle,
  RenderScene,
  TextFigure,
} from "../../../overlay/engine";
import { measureTextFigure } from "../../../overlay/engine";
import {
  conicRainbow,
  dot,
  ellipse,
  freehand,
  hsl,
  lazyPoints,
  linearRainbow,
  roundedRect,
  roundStroke,
  selectionBox,
  SELECTION,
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
function stroke(): P[] {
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
const base = (colorIndex: number, color: string | undefined) => ({
  id: nextId++,
  colorIndex,
  ...(color === undefined ? {} : { color, highlighterColor: `${color}70` }),
  widthIndex: 1,
  rainbowColorDeg: 0,
  ratio: 1,
});

const scene = (figures: Figure[], extra: Partial<RenderScene> = {}): RenderScene => ({
  allFigures: figures,
  allLaserFigures: [],
  allEraserFigures: [],
  activeFigureInfo: null,
  ...extra,
});

function selected(figures: Figure[], index = 0): RenderScene {
  return scene(figures, { activeFigureInfo: { id: figures[index]!.id } });
}

// --- pens and highlighters -------------------------------------------------

const pen = (): Figure => ({
  ...base(1, "#00BBFB"),
  type: "pen",
  strokeWidth: 8,
  points: stroke(),
});

function drawPen(ctx: Ctx, color = "#00BBFB"): void {
  ctx.fillStyle = color;
  ctx.fill(freehand(stroke(), { size: 8 }));
}

const rainbowPen = (): Figure => ({
  ...base(0, undefined),
  type: "pen",
  strokeWidth: 12,
  rainbowColorDeg: 100,
  rainbowSpeed: 2,
  points: stroke(),
});

function drawRainbowPen(ctx: Ctx): number {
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

const highlighter = (): Figure => ({
  ...base(2, "#FF2956"),
  type: "highlighter",
  strokeWidth: 10,
  points: stroke(),
});

function penBox(ctx: Ctx): void {
  const points = stroke();
  const xs = points.map(([x]) => x);
  const ys = points.map(([, y]) => y);
  const x = Math.min(...xs) - 5;
  const y = Math.min(...ys) - 5;
  selectionBox(ctx, x, y, Math.max(...xs) + 5 - x, Math.max(...ys) + 5 - y);
}

// --- lines -------------------------------------------------------------------

const LINE: [P, P] = [
  [20, 40],
  [220, 120],
];

const line = (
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

const DASH: Record<LineStyle, (w: number) => number[]> = {
  solid: () => [],
  dashed: (w) => [3 * w, 2 * w],
  dotted: (w) => [0.1, 2 * w],
};

function drawLine(ctx: Ctx, style: LineStyle, color: string | CanvasGradient = "#2BFB00"): void {
  roundStroke(ctx, 6, DASH[style](6));
  ctx.strokeStyle = color;
  strokeSegment(ctx, LINE[0], LINE[1]);
}

// A point `s` page pixels along the line from its start.
function alongLine(s: number): P {
  const length = Math.hypot(200, 80);
  return [20 + (200 / length) * s, 40 + (80 / length) * s];
}

// --- arrows ------------------------------------------------------------------

const ARROW: [P, P] = [
  [30, 110],
  [200, 50],
];

const arrow = (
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

function drawArrow(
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

const BOX: [P, P] = [
  [200, 130],
  [30, 30],
];

const shape = (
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

function drawShape(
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

function textFigure(extra: Partial<TextFigure>): Figure {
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

function drawText(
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

const laser = (colorIndex: number, color: string | undefined, hue = 0): LaserTrail => ({
  ...base(colorIndex, color),
  type: "laser",
  widthIndex: 2,
  rainbowColorDeg: hue,
  points: stroke(),
});

function drawLaser(ctx: Ctx, dpr: number, glow: string | CanvasGradient, shadow: string): void {
  ctx.shadowColor = shadow;
  ctx.shadowBlur = 10 * dpr;
  ctx.fillStyle = glow;
  ctx.fill(freehand(stroke(), { ...TRAIL, size: 12 }));
  ctx.fillStyle = "#FFF";
  ctx.fill(freehand(stroke(), { ...TRAIL, size: 4.5 }));
}

// --- the cases -------------------------------------------------------------------

const CYAN: Sample["rgba"] = [0, 187, 251, 255];
const PURPLE_40: Sample["rgba"] = [125, 79, 205, 102];

function arrowCases(): Case[] {
  const heads: ArrowHeadType[] = ["arrow", "triangle", "circle", "diamond"];
  return heads.flatMap((head) =>
    [false, true].map((double) => ({
      name: `arrow-${head}${double ? "-double" : ""}`,
      width: 240,
      height: 160,
      scene: () => scene([arrow(head, double)]),
      reference: (ctx: Ctx) => {
        drawArrow(ctx, head, double);
        return undefined;
      },
    })),
  );
}

export const CASES: Case[] = [
  {
    name: "pen",
    width: 240,
    height: 120,
    scene: () => scene([pen()]),
    reference: (ctx) => {
      drawPen(ctx);
      return undefined;
    },
    samples: [{ at: [70, 60], rgba: CYAN, tolerance: 1 }],
  },
  {
    name: "pen-rainbow",
    width: 240,
    height: 120,
    scene: () => scene([rainbowPen()]),
    reference: (ctx) => drawRainbowPen(ctx),
  },
  {
    name: "pen-white",
    width: 240,
    height: 120,
    scene: () => scene([{ ...pen(), ...base(6, "#FFFFFF") }]),
    reference: (ctx, dpr) => {
      whiteShadow(ctx, dpr);
      drawPen(ctx, "#FFFFFF");
      return undefined;
    },
    samples: [{ at: [70, 60], rgba: [255, 255, 255, 255], tolerance: 1 }],
  },
  {
    name: "highlighter",
    width: 240,
    height: 120,
    scene: () => scene([highlighter()]),
    reference: (ctx) => {
      ctx.fillStyle = "#FF295670";
      ctx.fill(freehand(stroke(), { size: 20, thinning: 0, simulatePressure: false }));
      return undefined;
    },
    samples: [{ at: [70, 60], rgba: [255, 41, 86, 0x70], tolerance: 2 }],
  },
  ...(["solid", "dashed", "dotted"] as const).map((style): Case => ({
    name: `line-${style}`,
    width: 240,
    height: 160,
    scene: () => scene([line(style)]),
    reference: (ctx) => {
      drawLine(ctx, style);
      return undefined;
    },
    // Dots of width 6 every 12.1 px; dashes of 18 with gaps of 12.
    samples:
      style === "dotted"
        ? [
            { at: alongLine(36.3), rgba: [43, 251, 0, 255], tolerance: 1 },
            { at: alongLine(42.3), rgba: [0, 0, 0, 0], tolerance: 0 },
          ]
        : style === "dashed"
          ? [
              { at: alongLine(39), rgba: [43, 251, 0, 255], tolerance: 1 },
              { at: alongLine(54), rgba: [0, 0, 0, 0], tolerance: 0 },
            ]
          : [{ at: alongLine(54), rgba: [43, 251, 0, 255], tolerance: 1 }],
  })),
  {
    name: "line-rainbow",
    width: 240,
    height: 160,
    scene: () => scene([{ ...line("solid", 0, undefined), rainbowColorDeg: 200, rainbowSpeed: 4 }]),
    reference: (ctx) => {
      const [change, gradient] = linearRainbow(ctx, LINE[0], LINE[1], 200, 0.03 * 4);
      drawLine(ctx, "solid", gradient);
      return 200 + change;
    },
  },
  ...arrowCases(),
  {
    name: "arrow-dashed-double",
    width: 240,
    height: 160,
    scene: () => scene([arrow("arrow", true, "dashed")]),
    reference: (ctx) => {
      drawArrow(ctx, "arrow", true, "dashed");
      return undefined;
    },
  },
  {
    name: "arrow-white-no-shadow",
    width: 240,
    height: 160,
    scene: () =>
      scene([
        {
          ...arrow("triangle", false),
          ...base(6, "#FFFFFF"),
          points: [
            [30, 80],
            [200, 80],
          ],
        },
      ]),
    reference: (ctx) => {
      drawArrow(
        ctx,
        "triangle",
        false,
        "solid",
        [
          [30, 80],
          [200, 80],
        ],
        "#FFFFFF",
      );
      return undefined;
    },
    samples: [
      { at: [100, 80], rgba: [255, 255, 255, 255], tolerance: 1 },
      { at: [100, 83.2], rgba: [0, 0, 0, 0], tolerance: 0 },
    ],
  },
  {
    name: "rectangle",
    width: 240,
    height: 160,
    scene: () => scene([shape("rectangle", false)]),
    reference: (ctx) => {
      drawShape(ctx, roundedRect(BOX[0], BOX[1]), null);
      return undefined;
    },
    // Rounded corners leave the box's corner empty; the middle stays empty.
    samples: [
      { at: [30.5, 30.5], rgba: [0, 0, 0, 0], tolerance: 0 },
      { at: [115, 80], rgba: [0, 0, 0, 0], tolerance: 0 },
      { at: [115, 30], rgba: [125, 79, 205, 255], tolerance: 1 },
    ],
  },
  {
    name: "rectangle-filled",
    width: 240,
    height: 160,
    scene: () => scene([shape("rectangle", true)]),
    reference: (ctx) => {
      drawShape(ctx, roundedRect(BOX[0], BOX[1]), "#7D4FCD66");
      return undefined;
    },
    samples: [{ at: [115, 80], rgba: PURPLE_40, tolerance: 2 }],
  },
  {
    name: "rectangle-small-square-corners",
    width: 240,
    height: 160,
    scene: () =>
      scene([
        shape("rectangle", false, { strokeWidth: 3 }, [
          [100, 70],
          [118, 85],
        ]),
      ]),
    reference: (ctx) => {
      drawShape(ctx, roundedRect([100, 70], [118, 85]), null, { width: 3 });
      return undefined;
    },
    samples: [{ at: [100.5, 70.5], rgba: [125, 79, 205, 255], tolerance: 1 }],
  },
  {
    name: "rectangle-rainbow-filled",
    width: 240,
    height: 160,
    scene: () =>
      scene([
        shape("rectangle", true, { ...base(0, undefined), rainbowColorDeg: 40, rainbowSpeed: 1.5 }),
      ]),
    reference: (ctx) => {
      const gradient = conicRainbow(ctx, BOX[0], BOX[1], 40, 1.5);
      const path = roundedRect(BOX[0], BOX[1]);
      ctx.save();
      ctx.globalAlpha = 0.4;
      ctx.fillStyle = gradient;
      ctx.fill(path);
      ctx.restore();
      drawShape(ctx, path, null, { stroke: gradient });
      return 40 + 30 * 1.5;
    },
  },
  {
    name: "oval",
    width: 240,
    height: 160,
    scene: () => scene([shape("oval", false)]),
    reference: (ctx) => {
      drawShape(ctx, ellipse(BOX[0], BOX[1]), null);
      return undefined;
    },
  },
  {
    name: "oval-filled",
    width: 240,
    height: 160,
    scene: () => scene([shape("oval", true)]),
    reference: (ctx) => {
      drawShape(ctx, ellipse(BOX[0], BOX[1]), "#7D4FCD66");
      return undefined;
    },
    samples: [{ at: [115, 80], rgba: PURPLE_40, tolerance: 2 }],
  },
  {
    name: "oval-dotted",
    width: 240,
    height: 160,
    scene: () => scene([shape("oval", false, { lineStyle: "dotted", strokeWidth: 6 })]),
    reference: (ctx) => {
      drawShape(ctx, ellipse(BOX[0], BOX[1]), null, { width: 6, dash: [0.1, 12] });
      return undefined;
    },
  },
  {
    name: "rectangle-white-shadow-on-outline-only",
    width: 240,
    height: 160,
    scene: () =>
      scene([
        shape("rectangle", true, {
          ...base(6, "#FFFFFF"),
          strokeWidth: 4,
          shapeSettings: { hasFill: true, fillOpacity: 50 },
        }),
      ]),
    reference: (ctx, dpr) => {
      drawShape(ctx, roundedRect(BOX[0], BOX[1]), "#FFFFFF80", {
        width: 4,
        stroke: "#FFFFFF",
        shadow: dpr,
      });
      return undefined;
    },
    samples: [
      // The fill has no shadow over it; the outline's shadow falls just outside.
      { at: [115, 80], rgba: [255, 255, 255, 128], tolerance: 2 },
      { at: [115, 133.5], rgba: [0, 0, 0, 70], tolerance: 60 },
    ],
  },
  {
    name: "text-styles-scaled",
    width: 360,
    height: 180,
    scene: () => scene([textFigure({})]),
    reference: (ctx, dpr) => {
      drawText(
        ctx,
        dpr,
        textFigure({}),
        'italic bold 24px "Excalifont"',
        24,
        [6.5, 7.5],
        () => "#FF2956",
      );
      return undefined;
    },
  },
  {
    name: "text-plain-preset-size",
    width: 240,
    height: 120,
    scene: () =>
      scene([
        textFigure({
          widthIndex: 0,
          fontSize: undefined,
          bold: false,
          italic: false,
          underline: false,
          strikethrough: false,
          scale: 1,
          text: "Plain text",
        }),
      ]),
    reference: (ctx, dpr) => {
      const figure = textFigure({
        widthIndex: 0,
        fontSize: undefined,
        bold: false,
        italic: false,
        underline: false,
        strikethrough: false,
        scale: 1,
        text: "Plain text",
      });
      drawText(ctx, dpr, figure, '20px "Excalifont"', 20, [4, 4], () => "#FF2956");
      return undefined;
    },
  },
  {
    name: "text-white-shadow",
    width: 240,
    height: 120,
    scene: () =>
      scene([
        textFigure({
          ...base(6, "#FFFFFF"),
          widthIndex: 1,
          scale: 1,
          text: "White",
          strikethrough: false,
        }),
      ]),
    reference: (ctx, dpr) => {
      const figure = textFigure({
        ...base(6, "#FFFFFF"),
        widthIndex: 1,
        scale: 1,
        text: "White",
        strikethrough: false,
      });
      drawText(
        ctx,
        dpr,
        figure,
        'italic bold 24px "Excalifont"',
        24,
        [5, 5],
        () => "#FFFFFF",
        true,
      );
      return undefined;
    },
  },
  {
    name: "text-rainbow-far-from-top",
    width: 240,
    height: 200,
    scene: () =>
      scene([
        textFigure({
          ...base(0, undefined),
          widthIndex: 2,
          rainbowSpeed: 16,
          points: [[20, 110]],
          scale: 1.2,
          text: "Rainbow",
          underline: false,
          strikethrough: false,
          fontSize: 40,
        }),
      ]),
    reference: (ctx, dpr) => {
      const figure = textFigure({
        ...base(0, undefined),
        widthIndex: 2,
        rainbowSpeed: 16,
        points: [[20, 110]],
        scale: 1.2,
        text: "Rainbow",
        underline: false,
        strikethrough: false,
        fontSize: 40,
      }) as TextFigure;
      let change = 0;
      drawText(ctx, dpr, figure, 'italic bold 40px "Excalifont"', 40, [6.5, 7.5], (c) => {
        const [delta, gradient] = linearRainbow(c, [0, 0], [0, figure.height], 0, 0.03 * 16);
        change = delta;
        return gradient;
      });
      return change;
    },
  },
  {
    name: "laser",
    width: 240,
    height: 120,
    scene: () => scene([], { allLaserFigures: [laser(1, "#00BBFB")] }),
    reference: (ctx, dpr) => {
      drawLaser(ctx, dpr, "#00BBFBCC", "#00BBFB");
      return undefined;
    },
    samples: [{ at: [70, 60], rgba: [255, 255, 255, 255], tolerance: 1 }],
  },
  {
    name: "laser-rainbow",
    width: 240,
    height: 120,
    scene: () => scene([], { allLaserFigures: [laser(0, undefined, 50)] }),
    reference: (ctx, dpr) => {
      const points = stroke();
      const [change, gradient] = linearRainbow(
        ctx,
        points[0]!,
        points[points.length - 1]!,
        50,
        0.5,
      );
      drawLaser(ctx, dpr, gradient, "hsl(50, 100%, 50%)");
      return 50 + change;
    },
  },
  {
    name: "laser-white",
    width: 240,
    height: 120,
    scene: () => scene([], { allLaserFigures: [laser(6, "#FFFFFF")] }),
    reference: (ctx, dpr) => {
      drawLaser(ctx, dpr, "#FFFFFFCC", "#AAAAAA");
      return undefined;
    },
  },
  {
    name: "eraser",
    width: 240,
    height: 120,
    scene: () => {
      const trail: EraserTrail = { id: 9, type: "eraser", widthIndex: 3, points: stroke() };
      return scene([], { allEraserFigures: [trail] });
    },
    reference: (ctx) => {
      ctx.fillStyle = "#69696969";
      ctx.fill(freehand(stroke(), { ...TRAIL, size: 10 }));
      return undefined;
    },
    // The trail tapers from its start; late points are at full size.
    samples: [
      { at: [190, 60 + 40 * Math.sin(14 / 6)], rgba: [0x69, 0x69, 0x69, 0x69], tolerance: 3 },
    ],
  },
  {
    name: "selection-pen",
    width: 240,
    height: 140,
    scene: () => selected([pen()]),
    reference: (ctx) => {
      drawPen(ctx);
      penBox(ctx);
      return undefined;
    },
  },
  {
    name: "selection-line-dotted",
    width: 240,
    height: 160,
    scene: () => selected([line("dotted")]),
    reference: (ctx) => {
      drawLine(ctx, "dotted");
      roundStroke(ctx, 2, [0.1, 4]);
      ctx.strokeStyle = "#FFF";
      strokeSegment(ctx, LINE[0], LINE[1]);
      dot(ctx, LINE[0]);
      dot(ctx, LINE[1]);
      return undefined;
    },
  },
  {
    name: "selection-white-line",
    width: 240,
    height: 160,
    scene: () => selected([line("solid", 6, "#FFFFFF")]),
    reference: (ctx, dpr) => {
      ctx.save();
      whiteShadow(ctx, dpr);
      drawLine(ctx, "solid", "#FFFFFF");
      ctx.restore();
      roundStroke(ctx, 2);
      ctx.strokeStyle = SELECTION;
      strokeSegment(ctx, LINE[0], LINE[1]);
      dot(ctx, LINE[0]);
      dot(ctx, LINE[1]);
      return undefined;
    },
    samples: [
      { at: LINE[0], rgba: [52, 211, 153, 255], tolerance: 1 },
      // The white ring between radius 6 and 8 (its edges blend at ratio 1).
      { at: [LINE[0][0] + 7, LINE[0][1]], rgba: [255, 255, 255, 255], tolerance: 4 },
    ],
  },
  {
    name: "selection-rectangle-filled",
    width: 240,
    height: 160,
    scene: () => selected([shape("rectangle", true)]),
    reference: (ctx) => {
      const path = roundedRect(BOX[0], BOX[1]);
      drawShape(ctx, path, "#7D4FCD66");
      ctx.fillStyle = "#FFFFFF66";
      ctx.fill(path);
      drawShape(ctx, path, null, { width: 2, stroke: "#FFF" });
      for (const corner of [
        BOX[0],
        BOX[1],
        [BOX[0][0], BOX[1][1]],
        [BOX[1][0], BOX[0][1]],
      ] as P[]) {
        dot(ctx, corner);
      }
      return undefined;
    },
  },
  {
    name: "selection-oval",
    width: 240,
    height: 160,
    scene: () => selected([shape("oval", false, { lineStyle: "dashed" })]),
    reference: (ctx) => {
      const path = ellipse(BOX[0], BOX[1]);
      drawShape(ctx, path, null, { dash: [15, 10] });
      drawShape(ctx, path, null, { width: 2, dash: [6, 4], stroke: "#FFF" });
      for (const corner of [
        BOX[0],
        BOX[1],
        [BOX[0][0], BOX[1][1]],
        [BOX[1][0], BOX[0][1]],
      ] as P[]) {
        dot(ctx, corner);
      }
      return undefined;
    },
  },
  {
    name: "selection-arrow",
    width: 240,
    height: 160,
    scene: () => selected([arrow("diamond", true)]),
    reference: (ctx) => {
      drawArrow(ctx, "diamond", true);
      dot(ctx, ARROW[0]);
      dot(ctx, ARROW[1]);
      return undefined;
    },
  },
  {
    name: "selection-text",
    width: 360,
    height: 180,
    scene: () => selected([textFigure({ strikethrough: false })]),
    reference: (ctx, dpr) => {
      const figure = textFigure({ strikethrough: false }) as TextFigure;
      ctx.save();
      drawText(ctx, dpr, figure, 'italic bold 24px "Excalifont"', 24, [6.5, 7.5], () => "#FF2956");
      ctx.restore();
      selectionBox(ctx, 15, 15, figure.width * 1.5 + 10, figure.height * 1.5 + 10);
      return undefined;
    },
  },
  {
    name: "selection-covered-by-later-figure",
    width: 240,
    height: 160,
    scene: () =>
      selected([
        line("solid"),
        shape("rectangle", true, {
          points: [
            [10, 20],
            [120, 140],
          ],
        } as Partial<Figure>),
      ]),
    reference: (ctx) => {
      drawLine(ctx, "solid");
      roundStroke(ctx, 2);
      ctx.strokeStyle = "#FFF";
      strokeSegment(ctx, LINE[0], LINE[1]);
      dot(ctx, LINE[0]);
      dot(ctx, LINE[1]);
      drawShape(ctx, roundedRect([10, 20], [120, 140]), "#7D4FCD66");
      return undefined;
    },
  },
];
