// Rectangles and ovals: an outline in the box of the two points, filled when
// the record asks; a rainbow one takes the rainbow once round its centre.
import type { Vec2 } from "../geometry";
import { isRainbowIndex, type ShapeFigure, type ShapeType } from "../model";
import { colorWithOpacity, fillOpacityOf, solidColorOf } from "./colors";
import {
  conicRainbow,
  never,
  prepareBetweenEnds,
  shadowIfWhite,
  strokeCommon,
  strokeHighlight,
  widthOf,
  type FigureRender,
} from "./paint";
import { ellipsePath, roundedRectPath } from "./shapes";

const shapeWidth = (figure: ShapeFigure) => widthOf(figure, "figure_size");

function shapeRender(build: (start: Vec2, end: Vec2) => Path2D): FigureRender<ShapeFigure> {
  return {
    prepare: (figure) => prepareBetweenEnds(figure, build),
    paint(ctx, figure, prepared, env) {
      if (prepared.kind !== "stroke") {
        return;
      }
      const { path, start, end } = prepared;
      const solid = isRainbowIndex(figure.colorIndex) ? null : solidColorOf(figure, env.palette);
      const color = solid ?? conicRainbow(ctx, figure, start, end, env);
      if (figure.shapeSettings?.hasFill === true) {
        const opacity = fillOpacityOf(figure.shapeSettings.fillOpacity);
        ctx.save();
        if (solid === null) {
          ctx.globalAlpha = opacity / 100;
          ctx.fillStyle = color;
        } else {
          ctx.fillStyle = colorWithOpacity(solid, opacity);
        }
        ctx.fill(path);
        ctx.restore();
      }
      strokeCommon(ctx, shapeWidth(figure), figure.lineStyle);
      shadowIfWhite(ctx, figure, env);
      ctx.strokeStyle = color;
      ctx.stroke(path);
    },
    outlineSelection(ctx, figure, prepared, highlight) {
      if (prepared.kind !== "stroke") {
        return;
      }
      if (figure.shapeSettings?.hasFill === true) {
        ctx.fillStyle = colorWithOpacity(
          highlight,
          fillOpacityOf(figure.shapeSettings.fillOpacity),
        );
        ctx.fill(prepared.path);
      }
      strokeHighlight(ctx, prepared.path, figure.lineStyle, highlight);
    },
    lineWidth: shapeWidth,
    preparedAsRainbow: never,
    shadowedWhenWhite: true,
  };
}

// The shapes' rows of the render table: a shape without its row does not
// compile.
export const SHAPE_RENDER: { readonly [K in ShapeType]: FigureRender<ShapeFigure> } = {
  rectangle: shapeRender(roundedRectPath),
  oval: shapeRender(ellipsePath),
};
