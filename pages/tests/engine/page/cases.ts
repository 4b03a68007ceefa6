// One case per kind and style of record: the scene the renderer draws, the
// reference drawing of the same scene, and a few pixels whose colours the
// rules fix outright.
import type { ArrowHeadType, EraserTrail, Figure, TextFigure } from "../../../overlay/engine";
import {
  stroke,
  base,
  scene,
  selected,
  pen,
  drawPen,
  rainbowPen,
  drawRainbowPen,
  highlighter,
  penBox,
  LINE,
  line,
  drawLine,
  alongLine,
  ARROW,
  arrow,
  drawArrow,
  BOX,
  shape,
  drawShape,
  textFigure,
  drawText,
  laser,
  drawLaser,
  type Sample,
  type Case,
} from "./fixtures";
import {
  conicRainbow,
  dot,
  ellipse,
  freehand,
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

export type { Case } from "./fixtures";

// --- the cases -------------------------------------------------------------------

const CYAN: Sample["rgba"] = [0, 187, 251, 255];
const PURPLE_40: Sample["rgba"] = [125, 79, 205, 102];
const FLICK: P[] = [
  [20, 60],
  [220, 60],
];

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
      ctx.fill(freehand(stroke(), { size: 20, thinning: 0, simulatePressure: false, last: true }));
      return undefined;
    },
    samples: [{ at: [70, 60], rgba: [255, 41, 86, 0x70], tolerance: 2 }],
  },
  // A fast straight stroke: one move between press and release. Finished, its
  // ink reaches the release point and stops there.
  ...[
    { kind: "pen", figure: pen, color: "#00BBFB", options: { size: 8 }, rgba: CYAN },
    {
      kind: "highlighter",
      figure: highlighter,
      color: "#FF295670",
      options: { size: 20, thinning: 0, simulatePressure: false },
      rgba: [255, 41, 86, 0x70] as Sample["rgba"],
    },
  ].map(({ kind, figure, color, options, rgba }): Case => ({
    name: `${kind}-two-points`,
    width: 240,
    height: 120,
    scene: () => scene([{ ...figure(), points: FLICK }]),
    reference: (ctx) => {
      ctx.fillStyle = color;
      ctx.fill(freehand(FLICK, { ...options, last: true }));
      return undefined;
    },
    samples: [
      { at: [217, 60], rgba, tolerance: 2 },
      { at: [180, 60], rgba, tolerance: 2 },
    ],
  })),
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
