// One row per kind of figure: a kind without its hit test, handles, resizing
// or the size Shift+wheel changes does not compile. The shapes' rows are kept
// beside their geometry.
import { freehandGeometry } from "./kindFreehand";
import { textGeometry } from "./kindText";
import { arrowGeometry, lineGeometry, SHAPE_KINDS } from "./kindTwoPoint";
import type {
  FigureGeometry,
  FigureKindRow,
  FigureType,
  GeometryFigure,
  SizeTarget,
} from "./types";

const FIGURE_KINDS: Readonly<Record<FigureType, FigureKindRow>> = {
  pen: { geometry: freehandGeometry, wheelSize: "stroke" },
  highlighter: { geometry: freehandGeometry, wheelSize: "stroke" },
  line: { geometry: lineGeometry, wheelSize: "stroke" },
  arrow: { geometry: arrowGeometry, wheelSize: "stroke" },
  ...SHAPE_KINDS,
  text: { geometry: textGeometry, wheelSize: "text" },
};

// Types come from records and settings files too: only the table's own keys
// have a row.
function kindRowOf(type: string): FigureKindRow | undefined {
  return Object.hasOwn(FIGURE_KINDS, type) ? FIGURE_KINDS[type as FigureType] : undefined;
}

// A record of another type (a trail) has no row: it is hit by nothing and
// has no handles.
export function geometryOf(figure: GeometryFigure): FigureGeometry | undefined {
  return kindRowOf(figure.type)?.geometry;
}

// What Shift+wheel changes for a kind; a tool or a record that is no figure
// kind (the laser's trail, the eraser) has none.
export function wheelSizeOf(type: string): SizeTarget | undefined {
  return kindRowOf(type)?.wheelSize;
}
