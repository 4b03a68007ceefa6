// Arrows: a shaft and one or two heads, drawn in one colour; never shadowed.
import { endpoints } from "../geometry";
import { FIGURE_DEFAULTS, type ArrowFigure } from "../model";
import {
  colorAlong,
  copyEnds,
  never,
  nothing,
  strokeCommon,
  widthOf,
  type FigureRender,
} from "./paint";
import { arrowParts, arrowPaths } from "./shapes";

const arrowWidth = (figure: ArrowFigure) => widthOf(figure, "pen_width");

export const arrowRender: FigureRender<ArrowFigure> = {
  prepare(figure) {
    const ends = endpoints(figure);
    if (ends === null) {
      return { kind: "none" };
    }
    const settings = { ...FIGURE_DEFAULTS.arrow, ...figure.arrowSettings };
    const parts = arrowParts(
      ends[0],
      ends[1],
      arrowWidth(figure),
      settings.headType,
      settings.doubleHead === true,
    );
    const [start, end] = copyEnds(ends);
    return { kind: "arrow", paths: arrowPaths(parts), start, end };
  },
  paint(ctx, figure, prepared, env) {
    if (prepared.kind !== "arrow") {
      return;
    }
    const { paths, start, end } = prepared;
    const color = colorAlong(ctx, figure, start, end, env);
    strokeCommon(ctx, arrowWidth(figure), figure.lineStyle);
    ctx.strokeStyle = color;
    ctx.fillStyle = color;
    ctx.stroke(paths.shaft);
    if (paths.strokes !== null) {
      ctx.stroke(paths.strokes);
    }
    if (paths.fills !== null) {
      ctx.fill(paths.fills);
    }
  },
  // The arrow's marks are its two handle dots only.
  outlineSelection: nothing,
  lineWidth: arrowWidth,
  preparedAsRainbow: never,
  shadowedWhenWhite: false,
};
