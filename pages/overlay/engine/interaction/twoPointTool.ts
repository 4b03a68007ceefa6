// Lines, arrows, rectangles and ovals: the press sets both points, moves
// place the second (with Shift: in angle steps for lines and arrows, to the
// shape's ratio for rectangles and ovals), and a release too close to the
// start draws nothing.
import {
  constrainToRatio,
  MIN_FIGURE_SIZE,
  SHAPE_TYPES,
  shapeRatio,
  snapAngle,
  type Figure,
  type ShapeFigure,
  type ShapeType,
  type TwoPointFigure,
  type XY,
} from "../store/engineApi";
import type { OverlayState, Point, Tool } from "../store/overlayState";
import { recordAction } from "../store/undo";
import { changedInPlace, markChanged } from "./figureChanges";
import { distance, movesNothing, strokedFields, type PointerTool, type ToolContext } from "./tool";

interface TwoPointKind {
  create(ctx: ToolContext, state: OverlayState, p: Point): TwoPointFigure;
  // Where the second point goes with Shift held, from the first.
  constrain(figure: TwoPointFigure, ox: number, oy: number, p: Point): XY;
  // Whether the shape keeps its width-over-height ratio for Shift-resizing.
  keepsRatio: boolean;
  // Whether the shape popover's fill settings are the figure's.
  fills: boolean;
}

const bothAt = (p: Point): [number, number][] => [
  [p.x, p.y],
  [p.x, p.y],
];

const inAngleSteps = (_figure: TwoPointFigure, ox: number, oy: number, p: Point) =>
  snapAngle(ox, oy, p.x, p.y);

const toRatio = (figure: TwoPointFigure, ox: number, oy: number, p: Point) =>
  constrainToRatio(ox, oy, p.x, p.y, figure.ratio ?? 1);

// A row for each of `keys`; the table is whole because it is built from the
// whole list.
function rowsOf<K extends string, Row>(keys: readonly K[], row: (key: K) => Row): Record<K, Row> {
  return Object.fromEntries(keys.map((key) => [key, row(key)])) as Record<K, Row>;
}

// Every shape is made alike: a box kept to its ratio, with the shape
// popover's fill.
function shapeKind(type: ShapeType): TwoPointKind {
  return {
    create: (ctx, state, p) => ({
      ...strokedFields(ctx, state, type, bothAt(p)),
      lineStyle: state.lineStyle,
      shapeSettings: { ...state.shapeSettings },
    }),
    constrain: toRatio,
    keepsRatio: true,
    fills: true,
  };
}

const KINDS: Readonly<Record<TwoPointFigure["type"], TwoPointKind>> = {
  line: {
    create: (ctx, state, p) => ({
      ...strokedFields(ctx, state, "line", bothAt(p)),
      lineStyle: state.lineStyle,
    }),
    constrain: inAngleSteps,
    keepsRatio: false,
    fills: false,
  },
  arrow: {
    create: (ctx, state, p) => ({
      ...strokedFields(ctx, state, "arrow", bothAt(p)),
      lineStyle: state.lineStyle,
      arrowSettings: { ...state.arrowSettings },
    }),
    constrain: inAngleSteps,
    keepsRatio: false,
    fills: false,
  },
  ...rowsOf(SHAPE_TYPES, shapeKind),
};

// The figure tools are the two-point kinds: the toolbar remembers the last one
// chosen. A new two-point kind is one by its row above, a shape by being one
// of the shapes.
export type FigureTool = TwoPointFigure["type"];
export const FIGURE_TOOLS = Object.keys(KINDS) as readonly FigureTool[];

const kindOf = (type: string): TwoPointKind | undefined =>
  Object.hasOwn(KINDS, type) ? KINDS[type as FigureTool] : undefined;

// Whether the figure keeps its ratio once resized.
export const keepsRatio = (figure: Figure): figure is TwoPointFigure =>
  kindOf(figure.type)?.keepsRatio === true;

// Whether the shape popover's fill settings change the figure.
export const takesFill = (figure: Figure): figure is ShapeFigure =>
  kindOf(figure.type)?.fills === true;

function twoPointTool(type: FigureTool): PointerTool {
  const kind = KINDS[type];
  return {
    press(ctx, { p, state }) {
      const figure = kind.create(ctx, state, p);
      ctx.set({ allFigures: [...state.allFigures, figure], isDrawing: true });
      return {
        move(q, now) {
          const [ox, oy] = figure.points[0] ?? [p.x, p.y];
          const end = now.isShiftPressed ? kind.constrain(figure, ox, oy, q) : q;
          figure.points[1] = [end.x, end.y];
          markChanged(figure);
          ctx.set(changedInPlace(now));
        },
        release(q, now) {
          if (!now.allFigures.includes(figure)) {
            return; // the desk was cleared while drawing
          }
          if (kind.keepsRatio) {
            figure.ratio = shapeRatio(figure);
          }
          if (distance(figure.points[0] ?? [q.x, q.y], q) < MIN_FIGURE_SIZE) {
            ctx.set({ allFigures: now.allFigures.filter((f) => f !== figure) });
            return;
          }
          markChanged(figure);
          ctx.set({ ...changedInPlace(now), ...recordAction(now, "add", [figure]) });
        },
      };
    },
    hoverMoves: movesNothing,
  };
}

// The pointer's rows of the figure tools, one per two-point kind. Each names
// one of the native side's tools (`Pick` takes only keys of the tool table).
export const TWO_POINT_TOOLS: Readonly<Pick<Record<Tool, PointerTool>, FigureTool>> = rowsOf(
  FIGURE_TOOLS,
  twoPointTool,
);
