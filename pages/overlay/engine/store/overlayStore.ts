// The overlay's model: its drawing state built once from the start settings,
// the view port it was handed, the debounced save, and the root operations
// that native events, keys and the toolbar call. No React here.
import { createStore, type Store } from "./createStore";
import type { OverlayEnvironment } from "./environment";
import { FIGURE_DEFAULTS } from "./engineApi";
import { EMPTY_UNDO_STACK, emptyDrawing, type OverlayState, type Point } from "./overlayState";
import { createSettingsSaver, FLUSH_WAIT_MS, type SettingsSaver } from "./settingsSave";
import {
  nextOrientation,
  refreshedState,
  startChoicesOf,
  type SettingsObject,
} from "./settingsRules";
import type { UpdateNotice, ViewPort } from "./viewPort";
import { redoPatch, undoPatch } from "./undo";

export function initialOverlayState(
  settings: SettingsObject,
  rainbowColorDeg: number,
): OverlayState {
  return {
    ...emptyDrawing(rainbowColorDeg),
    ...startChoicesOf(settings),
    textSettings: { ...FIGURE_DEFAULTS.text },
    arrowSettings: { ...FIGURE_DEFAULTS.arrow },
    shapeSettings: { ...FIGURE_DEFAULTS.shape },
    lineStyle: FIGURE_DEFAULTS.lineStyle,
    rainbowSettings: { speed: 1 },
  };
}

export interface OverlayModel {
  store: Store<OverlayState>;
  view: ViewPort;
  env: OverlayEnvironment;
  saver: SettingsSaver;
  get(): OverlayState;
  set(patch: Partial<OverlayState>): void;
}

export function createOverlayModel(
  settings: SettingsObject,
  env: OverlayEnvironment,
  view: ViewPort,
): OverlayModel {
  const store = createStore(initialOverlayState(settings, env.random() * 360));
  const saver = createSettingsSaver(store, view, env);
  return { store, view, env, saver, get: store.getState, set: store.setState };
}

function within<T>(promise: Promise<T>, ms: number): Promise<T | undefined> {
  return Promise.race([
    promise,
    new Promise<undefined>((resolve) => setTimeout(() => resolve(undefined), ms)),
  ]);
}

// Drawing work that ends with any action that hides or wipes the drawings:
// no stroke in progress, no selection, the editor closed without a commit.
const STOP_EDITING: Partial<OverlayState> = {
  isDrawing: false,
  activeFigureInfo: null,
  textEditorContainer: null,
};

function withoutPlace(settings: SettingsObject): SettingsObject {
  return Object.fromEntries(
    Object.entries(settings).filter(([key]) => key !== "tool_bar_x" && key !== "tool_bar_y"),
  );
}

export function createRootOperations(model: OverlayModel) {
  const { env, get, set, saver, view } = model;
  const bridge = env.bridge;

  return {
    handleReset() {
      env.log("Main -> Renderer: Handle Reset");
      set({
        ...STOP_EDITING,
        allFigures: [],
        allLaserFigures: [],
        allEraserFigures: [],
        rippleEffects: [],
        undoStack: EMPTY_UNDO_STACK,
        redoStack: EMPTY_UNDO_STACK,
        clipboardFigure: null,
      });
    },
    toggleToolbar() {
      env.log("Main -> Renderer: Toggle Toolbar");
      view.change({ show_tool_bar: !view.view().show_tool_bar });
    },
    handleToggleWhiteboard() {
      env.log("Main -> Renderer: Toggle Whiteboard");
      view.change({ show_whiteboard: !view.view().show_whiteboard });
    },
    toggleDrawings() {
      // The editing stops before the drawings go; both land in one render.
      set(STOP_EDITING);
      view.change({ show_drawings: !view.view().show_drawings });
    },
    // A pending position save goes first: the orientation command makes the
    // native side send the stored settings back, position included.
    async cycleToolbarOrientation() {
      env.log("Main -> Renderer: Toggle Toolbar Orientation");
      const orientation = nextOrientation(view.view().toolbar_orientation);
      view.change({ toolbar_orientation: orientation });
      await within(saver.flush(), FLUSH_WAIT_MS);
      await bridge.setToolbarOrientation(orientation).catch(() => undefined);
    },
    onChangeOrientation(orientation: string) {
      view.change({ toolbar_orientation: orientation });
    },
    async onPersistMagneticSnap(position: Point, orientation?: string) {
      if (!orientation) {
        return;
      }
      try {
        await bridge.invokeSetSettings({ tool_bar_x: position.x, tool_bar_y: position.y });
      } catch {
        return;
      }
      await bridge.setToolbarOrientation(orientation).catch(() => undefined);
    },
    setPosition(position: Point) {
      view.change({ position });
    },
    // The last toolbar change is written before the program ends.
    async handleCloseToolBar() {
      await within(saver.flush(), FLUSH_WAIT_MS);
      env.log("Renderer -> Main: Invoke Quit App");
      await bridge.invokeQuitApp().catch(() => undefined);
    },
    invokeOpenSettings() {
      env.log("Renderer -> Main: Invoke Open Settings");
      return bridge.invokeOpenSettings().catch((error: unknown) => {
        env.logError("[Vellumio] Invoke Open Settings failed:", error);
      });
    },
    invokeHideApp() {
      env.log("Renderer -> Main: Invoke Hide App");
      return bridge.invokeHideApp().catch((error: unknown) => {
        env.logError("[Vellumio] Invoke Hide App failed:", error);
      });
    },
    invokeScreenshot() {
      void bridge.takeScreenshot().catch(() => undefined);
    },
    onDownloadUpdate() {
      const url = view.view().updateNotice?.downloadUrl;
      if (typeof url === "string" && url !== "") {
        void bridge.openExternal(url).catch(() => undefined);
      }
      view.change({ updateNotice: null });
    },
    onCloseUpdate() {
      view.change({ updateNotice: null });
    },
    onCloseSaveRefused() {
      view.change({ saveRefused: null });
    },
    applyRefreshedSettings(payload: SettingsObject) {
      env.log("Main -> Renderer: Refresh Settings");
      const safe = payload !== null && typeof payload === "object" ? payload : {};
      // A refresh carries the place stored when it was sent. A place the
      // toolbar took since and the store has not answered yet is newer (a
      // drag ended while the refresh that a Ctrl+Space asked for was on its
      // way): it stays, and its save follows.
      const place = saver.isUnsaved() ? withoutPlace(safe) : safe;
      // The drawing store's part first, then the view's, as one step.
      set(refreshedState(get(), safe));
      view.refresh(place);
    },
    hideForScreenshot() {
      view.change({ hiddenForScreenshot: true });
    },
    showAfterScreenshot() {
      view.change({ hiddenForScreenshot: false });
    },
    updateAvailable(notice: UpdateNotice | null) {
      const latest = notice?.latestVersion;
      if (typeof latest === "string" && latest !== "") {
        view.change({ updateNotice: notice });
      }
    },
    handleUndo() {
      const patch = undoPatch(get());
      if (patch !== null) {
        set(patch);
      }
    },
    handleRedo() {
      const patch = redoPatch(get());
      if (patch !== null) {
        set(patch);
      }
    },
  };
}

export type RootOperations = ReturnType<typeof createRootOperations>;
