// What the page gives the toolbar: the values it shows and the handlers it
// calls. The toolbar keeps only its own view state.
import type { Point } from "./placement";
import type { ToolbarIconSet } from "./toolbarIcons";
import type { ToolId } from "./toolbarModel";

// The figure settings the popovers edit are the store's own records.
import type {
  ArrowSettings,
  LineStyle,
  RainbowSettings,
  ShapeSettings,
  TextSettings,
} from "../engine";
import type { ViewState } from "../view/viewSettings";

export type { ArrowSettings, LineStyle, RainbowSettings, ShapeSettings, TextSettings };

// The parts of a selected figure the toolbar follows.
export interface FigureLike {
  id: number;
  type: string;
  arrowSettings?: Partial<ArrowSettings>;
  shapeSettings?: Partial<ShapeSettings>;
  lineStyle?: LineStyle;
  fontFamily?: string;
  fontSize?: number;
  bold?: boolean;
  italic?: boolean;
  underline?: boolean;
  strikethrough?: boolean;
}

// The values the toolbar shows. Read through the selector hooks of
// toolbarSource.ts, so a part re-renders for its own values only.
export interface ToolbarValues {
  // The view (theme, language, items, the toolbar's place, orientation and
  // scale, the custom colours and palette, the whiteboard's visibility…), by
  // settings key; read with useSetting and the hooks over it.
  look: ViewState;
  activeTool: string;
  activeColorIndex: number;
  activeWidthIndex: number;
  customWidth?: number;
  maxStrokeWidth?: number;
  textSettings: TextSettings;
  arrowSettings?: ArrowSettings;
  shapeSettings?: ShapeSettings;
  lineStyle?: string;
  rainbowSettings?: RainbowSettings;
  canUndo?: boolean;
  canRedo?: boolean;
  isDrawing: boolean;
  activeFigure: FigureLike | null;
  isTextSelected: boolean;
}

// What the toolbar asks of the page; an action left out hides its button.
export interface ToolbarActions {
  setPosition(position: Point): void;
  handleChangeTool(tool: ToolId): void;
  handleChangeColor(index: number): void;
  handleChangeCustomColor(index: number, color: string): void;
  handleChangeCustomWidth(width: number): void;
  handleChangeTextSettings(settings: TextSettings): void;
  handleChangeArrowSettings(settings: ArrowSettings): void;
  handleChangeShapeSettings(settings: ShapeSettings): void;
  handleChangeLineStyle(style: LineStyle): void;
  handleChangeRainbowSettings(settings: RainbowSettings): void;
  handleUndo?: () => void;
  handleRedo?: () => void;
  handleReset?: () => void;
  handleToggleWhiteboard?: () => void;
  invokeScreenshot(): void;
  invokeOpenSettings(): unknown;
  handleCloseToolBar(): unknown;
  onChangeOrientation?: (orientation: string) => void;
  onPersistMagneticSnap?: (position: Point, orientation?: string) => unknown;
}

// Where the toolbar reads from: the values as a subscribable snapshot (the
// same object until one of them changes), the actions, the icon set.
export interface ToolbarSource {
  subscribe(listener: () => void): () => void;
  values(): ToolbarValues;
  actions: ToolbarActions;
  Icons: ToolbarIconSet;
  // The system's font families; absent when the native side cannot list them.
  getSystemFonts?: () => Promise<unknown>;
}
