// The toolbar's source on the engine and the view store: its values read
// from both as one snapshot, rebuilt only when one of them changes, and its
// actions the controller's own. Each toolbar part picks its values from the
// snapshot, so the toolbar never re-renders at pointer rate.
import { selectedFigure, type OverlayController, type OverlayState } from "../engine";
import type { ToolbarSource, ToolbarValues } from "../toolbar/toolbarTypes";
import type { OverlayView } from "../view/overlayView";
import type { ViewState } from "../view/viewSettings";
import { Icons } from "./icons";

// The native font list, when the page's facade offers it.
function systemFonts(): (() => Promise<unknown>) | undefined {
  const api = typeof window === "undefined" ? undefined : window.electronAPI;
  return typeof api?.getSystemFonts === "function" ? api.getSystemFonts : undefined;
}

// Every member is the state's own value (or a number or flag derived from
// it), so a part's selection stays the same object while its value does.
function toolbarValuesOf(s: OverlayState, look: ViewState): ToolbarValues {
  const activeFigure = selectedFigure(s);
  return {
    activeTool: s.activeTool,
    activeColorIndex: s.activeColorIndex,
    activeWidthIndex: s.activeWidthIndex,
    customWidth: s.customWidth,
    maxStrokeWidth: s.maxStrokeWidth,
    textSettings: s.textSettings,
    isTextSelected: activeFigure?.type === "text",
    canUndo: s.undoStack.length > 0,
    canRedo: s.redoStack.length > 0,
    look,
    arrowSettings: s.arrowSettings,
    shapeSettings: s.shapeSettings,
    lineStyle: s.lineStyle,
    rainbowSettings: s.rainbowSettings,
    isDrawing: s.isDrawing,
    activeFigure,
  };
}

export function createToolbarSource(app: OverlayController, view: OverlayView): ToolbarSource {
  const store = app.store;
  let seen: [OverlayState, ViewState] | null = null;
  let values: ToolbarValues | null = null;
  return {
    subscribe(listener) {
      const stopState = store.subscribe(listener);
      const stopLook = view.store.subscribe(listener);
      return () => {
        stopState();
        stopLook();
      };
    },
    values() {
      const state = store.getState();
      const look = view.store.getState();
      if (values === null || seen === null || state !== seen[0] || look !== seen[1]) {
        seen = [state, look];
        values = toolbarValuesOf(state, look);
      }
      return values;
    },
    actions: {
      setPosition: app.setPosition,
      handleCloseToolBar: app.handleCloseToolBar,
      handleChangeColor: app.handleChangeColor,
      handleChangeCustomColor: app.handleChangeCustomColor,
      handleChangeCustomWidth: app.handleChangeCustomWidth,
      handleChangeTextSettings: app.handleChangeTextSettings,
      handleChangeTool: app.handleChangeTool,
      handleReset: app.handleReset,
      handleUndo: app.handleUndo,
      handleRedo: app.handleRedo,
      handleToggleWhiteboard: app.handleToggleWhiteboard,
      invokeOpenSettings: app.invokeOpenSettings,
      invokeScreenshot: app.invokeScreenshot,
      onChangeOrientation: app.onChangeOrientation,
      onPersistMagneticSnap: app.onPersistMagneticSnap,
      handleChangeArrowSettings: app.handleChangeArrowSettings,
      handleChangeShapeSettings: app.handleChangeShapeSettings,
      handleChangeLineStyle: app.handleChangeLineStyle,
      handleChangeRainbowSettings: app.handleChangeRainbowSettings,
    },
    Icons,
    // Read when the toolbar renders, as the page's facade may come later.
    get getSystemFonts() {
      return systemFonts();
    },
  };
}
