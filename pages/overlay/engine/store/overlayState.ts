// The drawing store's state, in three groups: what is drawn, what the user has
// chosen for the next figure, and the view settings the engine acts on.
import { TOOL_IDS } from "../../../shared/bridge/contract.gen";
import { SETTINGS_KEYS, type Settings, type SettingsKey } from "../../../shared/settings";
import type {
  ArrowHeadType,
  EraserTrail,
  Figure,
  HandleName,
  LaserTrail,
  Palette,
  Ripple,
} from "./engineApi";

// The native side's tool list, in toolbar order.
export const TOOLS = TOOL_IDS;
export type Tool = (typeof TOOLS)[number];

export type LineStyle = "solid" | "dashed" | "dotted";

export interface Point {
  x: number;
  y: number;
}

export interface TextSettings {
  fontFamily: string;
  fontSize: number;
  bold: boolean;
  italic: boolean;
  underline: boolean;
  strikethrough: boolean;
}

export interface ArrowSettings {
  doubleHead: boolean;
  headType: ArrowHeadType;
}

export interface ShapeSettings {
  hasFill: boolean;
  fillOpacity: number;
}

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

export interface SizeFeedback {
  label: string;
}

export type UpdateNotice = Record<string, unknown>;

export interface DrawingState {
  allFigures: Figure[];
  allLaserFigures: LaserTrail[];
  allEraserFigures: EraserTrail[];
  rippleEffects: Ripple[];
  textEditorContainer: TextEditorRecord | null;
  activeFigureInfo: Selection | null;
  undoStack: UndoRecord[];
  redoStack: UndoRecord[];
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
  lastActiveFigure: Tool;
  textSettings: TextSettings;
  arrowSettings: ArrowSettings;
  shapeSettings: ShapeSettings;
  lineStyle: LineStyle;
  rainbowSettings: RainbowSettings;
}

// The view settings the engine's own operations read or change: the keys,
// the toolbar save, the colour choices and the native events' toggles.
export interface ViewState {
  showToolBar: boolean;
  showWhiteboard: boolean;
  showDrawings: boolean;
  position: Point;
  hiddenForScreenshot: boolean;
  customColors: Record<string, string>;
  // The built-in colours with `customColors` laid over them: what figures
  // without a colour of their own are painted in and new figures take.
  palette: Palette;
  appScale: number;
  orientation: string;
  toggleOrientationBinding: string;
  updateNotice: UpdateNotice | null;
}

// The settings keys the drawing store holds (in its choices and view
// settings above, under names of its own); it reads them at start and on a
// refresh itself.
export const ENGINE_SETTINGS_KEYS = Object.freeze([
  "show_tool_bar",
  "show_whiteboard",
  "show_drawings",
  "tool_bar_x",
  "tool_bar_y",
  "tool_bar_active_tool",
  "tool_bar_active_color_index",
  "tool_bar_active_weight_index",
  "tool_bar_custom_width",
  "tool_bar_default_figure",
  "toolbar_orientation",
  "app_scale",
  "key_binding_toggle_toolbar_orientation",
  "custom_colors",
  "max_stroke_width",
] as const satisfies readonly SettingsKey[]);
export type EngineSettingsKey = (typeof ENGINE_SETTINGS_KEYS)[number];

// Every other key is how the page looks (theme, language, the toolbar's and
// whiteboard's looks, the drawing border…): nothing in the engine reads these.
export type LookKey = Exclude<SettingsKey, EngineSettingsKey>;
export const LOOK_KEYS: readonly LookKey[] = Object.freeze(
  SETTINGS_KEYS.filter(
    (key): key is LookKey => !(ENGINE_SETTINGS_KEYS as readonly string[]).includes(key),
  ),
);

// How the page looks: the look keys, typed by the schema, and the system's
// locale the settings view adds. They live in the overlay's view store above
// the engine; the engine only reads them from the settings (startLookOf,
// refreshedLook).
export type PageLook = Pick<Settings, LookKey> & { systemLocale: string };

export type OverlayState = DrawingState & ChoiceState & ViewState;

export const DEFAULT_TEXT_SETTINGS: TextSettings = {
  fontFamily: "Excalifont",
  fontSize: 42,
  bold: false,
  italic: false,
  underline: false,
  strikethrough: false,
};

export function emptyDrawing(rainbowColorDeg: number): DrawingState {
  return {
    allFigures: [],
    allLaserFigures: [],
    allEraserFigures: [],
    rippleEffects: [],
    textEditorContainer: null,
    activeFigureInfo: null,
    undoStack: [],
    redoStack: [],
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
