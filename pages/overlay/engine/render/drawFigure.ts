// How each record is drawn: one row per kind of figure, so a kind that is
// missing a painter does not compile (the shapes' rows are kept beside their
// painter). Building a figure's paths
// (`prepareFigure`) is kept apart from painting them (`paintFigure`), so the
// renderer can keep the paths of unchanged figures and paint them again
// without rebuilding them.
import { selectionMarks, type Vec2 } from "../geometry";
import { isWhiteIndex, type Figure, type FigureType } from "../model";
import { HANDLE_DOT_RINGS, HIGHLIGHT_COLOR, SELECTION_COLOR } from "./colors";
import { arrowRender } from "./kindArrow";
import { highlighterRender, penRender } from "./kindFreehand";
import { lineRender } from "./kindLine";
import { SHAPE_RENDER } from "./kindShape";
import { textRender } from "./kindText";
import {
  noShadow,
  type Ctx,
  type DrawEnv,
  type FigureOf,
  type FigureRender,
  type Prepared,
} from "./paint";

export type { Ctx, DrawEnv, Prepared, RainbowSegment } from "./paint";
export { rainbowPenWidth } from "./rainbowPen";
export { textYOffset } from "./kindText";
export { paintEraserTrail, paintLaserTrail } from "./trails";

const FIGURE_RENDER: { readonly [K in FigureType]: FigureRender<FigureOf<K>> } = {
  pen: penRender,
  highlighter: highlighterRender,
  line: lineRender,
  arrow: arrowRender,
  ...SHAPE_RENDER,
  text: textRender,
};

// The row of a figure's kind. Each row takes its own kind's record only, so
// the row and the record are looked up together, from the record.
function renderOf(figure: Figure): FigureRender<Figure> | undefined {
  return (FIGURE_RENDER as Partial<Record<string, FigureRender<Figure>>>)[figure.type];
}

export function lineWidthOf(figure: Figure): number {
  return renderOf(figure)?.lineWidth(figure) ?? 0;
}

// Whether the prepared form depends on the palette: a pen is drawn another
// way when its entry is the rainbow.
export function preparedAsRainbow(figure: Figure): boolean {
  return renderOf(figure)?.preparedAsRainbow(figure) ?? false;
}

// White figures cast a shadow, apart from highlighters and arrows.
export function castsShadow(figure: Figure): boolean {
  return isWhiteIndex(figure.colorIndex) && renderOf(figure)?.shadowedWhenWhite === true;
}

// `previous`: what the same figure was prepared as before it last changed,
// which a growing rainbow stroke builds on.
export function prepareFigure(figure: Figure, previous?: Prepared): Prepared {
  return renderOf(figure)?.prepare(figure, previous) ?? { kind: "none" };
}

// Paints one figure. The caller wraps it in save/restore, so nothing set here
// carries over to the next record.
export function paintFigure(ctx: Ctx, figure: Figure, prepared: Prepared, env: DrawEnv): void {
  renderOf(figure)?.paint(ctx, figure, prepared, env);
}

function handleDot(ctx: Ctx, [x, y]: Vec2): void {
  for (const [radius, color] of HANDLE_DOT_RINGS) {
    ctx.fillStyle = color;
    ctx.beginPath();
    ctx.arc(x, y, radius, 0, 2 * Math.PI);
    ctx.fill();
  }
}

// The selected figure's marks, drawn right after it so later figures cover them.
export function paintSelection(ctx: Ctx, figure: Figure, prepared: Prepared): void {
  noShadow(ctx);
  const marks = selectionMarks(figure);
  const highlight = isWhiteIndex(figure.colorIndex) ? SELECTION_COLOR : HIGHLIGHT_COLOR;
  renderOf(figure)?.outlineSelection(ctx, figure, prepared, highlight);
  if (marks.box !== null) {
    const { x, y, width, height } = marks.box;
    ctx.setLineDash([]);
    ctx.lineWidth = 1;
    ctx.strokeStyle = SELECTION_COLOR;
    ctx.strokeRect(x, y, width, height);
  }
  marks.dots.forEach((dot) => handleDot(ctx, dot));
}
