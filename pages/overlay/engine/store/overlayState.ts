// The drawing store's state, in two groups: what is drawn and what the user
// has chosen for the next figure.
import { TOOL_IDS } from "../../../shared/bridge/contract.gen";
import type { SettingsKey } from "../../../shared/settings";
import type {
  ArrowSettings,
  EraserTrail,
  Figure,
  FullTextStyle,
  HandleName,
  LaserTrail,
  LineStyle,
  Ripple,
  ShapeSettings,
} from "./engineApi";

export type { ArrowSettings, LineStyle, ShapeSettings };

// The native side's tool list, in toolbar order.
export const TOOLS = TOOL_IDS;
export type Tool = (typeof TOOLS)[number];

export interface Point {
  x: number;
  y: number;
}

// The text style chosen for the next text: every field of a text figure's.
export type TextSettings = FullTextStyle;

export interface RainbowSettings {
  speed: number;
}

export interface TextEditorRecord extends TextSettings {
  isActive: boolean;
  startAt: [number, number];
  colorIndex: number;
  widthIndex: number;
  rainbowColorDeg: number;
  rainbowSpeed: number;
  text: string;
  scale: number;
}

export interface Selection {
  id: number;
  x: number;
  y: number;
  dragging: boolean;
  resizing: boolean;
  resizingDotName: HandleName | null;
}

export interface UndoRecord {
  type: "add" | "remove";
  figures: Figure[];
}

// The undo and redo stacks: each version shares what lies below its top with
// the one it was made from, so recording an action copies nothing (a history
// without a limit otherwise cost a copy of it per stroke).
export interface UndoStack {
  readonly length: number;
  readonly top: UndoRecord | null;
  readonly below: UndoStack | null;
}

export const EMPTY_UNDO_STACK: UndoStack = Object.freeze({ length: 0, top: null, below: null });

export interface SizeFeedback {
  label: string;
}

export interface DrawingState {
  allFigures: Figure[];
  // Raised when a figure of the list changes in place (a stroke grows, a
  // figure is dragged): what draws the list sees the change without a copy
  // of the list per pointer move, which on a full desk was most of what a
  // stroke left for the collector. A list of other figures is a new array.
  figuresRevision: number;
  // The laser's fading trails (no figures: never selected, saved or undone).
  allLaserFigures: LaserTrail[];
  // The eraser's fading trails.
  allEraserFigures: EraserTrail[];
  // The rings a laser click leaves.
  rippleEffects: Ripple[];
  // The open text editor's record (none when no text is being typed).
  textEditorContainer: TextEditorRecord | null;
  // The selection: which figure, where it was grabbed and what is dragged.
  activeFigureInfo: Selection | null;
  undoStack: UndoStack;
  redoStack: UndoStack;
  // The copied figure a paste places (a copy of its own, not a live one).
  clipboardFigure: Figure | null;
  isDrawing: boolean;
  isShiftPressed: boolean;
  cursorType: "crosshair" | "move";
  mouseCoordinates: Point;
  sizeFeedback: SizeFeedback | null;
  rainbowColorDeg: number;
}

export interface ChoiceState {
  activeTool: Tool;
  activeColorIndex: number;
  activeWidthIndex: number;
  customWidth: number;
  maxStrokeWidth: number;
  // The figure tool last chosen (a tool, not a figure), saved as the
  // default figure.
  lastActiveFigure: Tool;
  textSettings: TextSettings;
  arrowSettings: ArrowSettings;
  shapeSettings: ShapeSettings;
  lineStyle: LineStyle;
  rainbowSettings: RainbowSettings;
}

// The settings keys the drawing store holds: the user's choices for the next
// figure, under names of its own (`ChoiceState`). It reads them at start and
// on a refresh itself; every other key is the view's (the view store above
// the engine holds them, and hands the engine the facts it acts on through a
// `ViewPort`).
export const CHOICE_SETTINGS_KEYS = Object.freeze([
  "tool_bar_active_tool",
  "tool_bar_active_color_index",
  "tool_bar_active_weight_index",
  "tool_bar_custom_width",
  "tool_bar_default_figure",
  "max_stroke_width",
] as const satisfies readonly SettingsKey[]);
export type ChoiceSettingsKey = (typeof CHOICE_SETTINGS_KEYS)[number];

export type OverlayState = DrawingState & ChoiceState;

export function emptyDrawing(rainbowColorDeg: number): DrawingState {
  return {
    allFigures: [],
    figuresRevision: 0,
    allLaserFigures: [],
    allEraserFigures: [],
    rippleEffects: [],
    textEditorContainer: null,
    activeFigureInfo: null,
    undoStack: EMPTY_UNDO_STACK,
    redoStack: EMPTY_UNDO_STACK,
    clipboardFigure: null,
    isDrawing: false,
    isShiftPressed: false,
    cursorType: "crosshair",
    mouseCoordinates: { x: 0, y: 0 },
    sizeFeedback: null,
    rainbowColorDeg,
  };
}

// The selected figure: a selection whose figure is gone counts as none.
export function selectedFigure(state: OverlayState): Figure | null {
  const selection = state.activeFigureInfo;
  if (selection === null) {
    return null;
  }
  return state.allFigures.find((figure) => figure.id === selection.id) ?? null;
}
