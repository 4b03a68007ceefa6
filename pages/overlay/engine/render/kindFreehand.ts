// Pens and highlighters: strokes drawn by hand, filled as the outline of
// their points; a pen in the rainbow entry is drawn as rainbow segments.
import {
  isRainbowIndex,
  isStrokeBeingDrawn,
  widthPreset,
  type HighlighterFigure,
  type PenFigure,
} from "../model";
import { highlighterColorOf, solidColorOf } from "./colors";
import { HIGHLIGHTER_OUTLINE, outlinePath, PEN_OUTLINE, strokeOutline } from "./outline";
import {
  never,
  nothing,
  shadowIfWhite,
  strokeWidthOf,
  widthOf,
  type FigureRender,
  type Prepared,
} from "./paint";
import { paintRainbowPen, prepareRainbowPen } from "./rainbowPen";

// A stroke being drawn keeps the generator's trailing end, so that a new point
// changes only its tail; a finished one ends where the pointer was released.
function preparedFill(
  figure: PenFigure | HighlighterFigure,
  size: number,
  options: object,
): Prepared {
  const outline = strokeOutline(figure.points, {
    ...options,
    size,
    last: !isStrokeBeingDrawn(figure),
  });
  return { kind: "fill", path: outlinePath(outline, new Path2D()), outline };
}

const penWidth = (figure: PenFigure) => widthOf(figure, "pen_width");

const asRainbow = (figure: PenFigure) => isRainbowIndex(figure.colorIndex);

export const penRender: FigureRender<PenFigure> = {
  prepare: (figure, previous) =>
    asRainbow(figure)
      ? prepareRainbowPen(figure, previous)
      : preparedFill(figure, penWidth(figure), PEN_OUTLINE),
  paint(ctx, figure, prepared, env) {
    if (prepared.kind === "rainbowPen") {
      paintRainbowPen(ctx, prepared, env);
    } else if (prepared.kind === "fill") {
      ctx.fillStyle = solidColorOf(figure, env.palette);
      shadowIfWhite(ctx, figure, env);
      ctx.fill(prepared.path);
    }
  },
  outlineSelection: nothing,
  lineWidth: penWidth,
  preparedAsRainbow: asRainbow,
  shadowedWhenWhite: true,
};

// A highlighter is twice as wide as a pen of the same size.
const highlighterWidth = (figure: HighlighterFigure) => {
  const width = strokeWidthOf(figure);
  return width === undefined ? widthPreset(figure.widthIndex).highlighter_width : 2 * width;
};

export const highlighterRender: FigureRender<HighlighterFigure> = {
  prepare: (figure) => preparedFill(figure, highlighterWidth(figure), HIGHLIGHTER_OUTLINE),
  paint(ctx, figure, prepared, env) {
    if (prepared.kind === "fill") {
      ctx.fillStyle = highlighterColorOf(figure, env.palette);
      ctx.fill(prepared.path);
    }
  },
  outlineSelection: nothing,
  lineWidth: highlighterWidth,
  preparedAsRainbow: never,
  shadowedWhenWhite: false,
};
