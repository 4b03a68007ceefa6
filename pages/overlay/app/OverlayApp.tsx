// The overlay page's root: builds the engine once from the start settings,
// subscribes to the native events and the window's input, and renders the
// layers in their stacking order.
import { useEffect, useMemo, useState, type MouseEvent as ReactMouseEvent } from "react";
import { markBooted, useNativeEvents } from "../../shared/pageHelpers";
import { createTranslator, resolveLanguage } from "../../shared/pageBridge";
import {
  createOverlayController,
  isManipulating,
  type OverlayController,
  type OverlayEnvironment,
  type SettingsObject,
} from "../engine";
import { CanvasLayer, RippleLayer, TextEditorLayer } from "../layers/DrawingLayers";
import { CursorDecoration } from "../layers/CursorDecoration";
import { LayerBoundary } from "../layers/LayerBoundary";
import { ToolbarSlot } from "../layers/ToolbarSlot";
import { SaveRefusedNotice } from "../layers/SaveRefusedNotice";
import { UpdateNotice } from "../layers/UpdateNotice";
import { DrawingBorder, Whiteboard } from "../layers/Whiteboard";
import { createOverlayView, type OverlayView } from "../view/overlayView";
import { useSetting, useView, ViewContext } from "../view/useOverlayState";
import { pageEnvironment } from "./environment";
import { reportMetric } from "./startupMetrics";

// A toolbar's rectangle on the page.
interface PageArea {
  x: number;
  y: number;
  width: number;
  height: number;
}

// Takes the toolbar out and answers, once the frame without it has been
// committed, where it was (null when it was not there). The native side
// waits for that area to change on the screen before it captures: frames
// already on their way (the camera button's own hover and press look) change
// the window too, but only in a small part of that area.
function hideToolbarForScreenshot(app: OverlayController): Promise<PageArea | null> {
  const rect = document.getElementById("toolbar")?.getBoundingClientRect();
  const area =
    rect !== undefined && rect.width > 0 && rect.height > 0
      ? { x: rect.x, y: rect.y, width: rect.width, height: rect.height }
      : null;
  app.hideForScreenshot();
  if (area === null) {
    return Promise.resolve(null);
  }
  // The first frame callback comes before the frame that leaves the toolbar
  // out, the second after it.
  return new Promise((resolve) => {
    requestAnimationFrame(() => requestAnimationFrame(() => resolve(area)));
  });
}

export interface OverlayAppProps {
  settings: SettingsObject;
  // Replaces parts of the page environment (tests).
  environment?: Partial<OverlayEnvironment>;
  // Receives the engine and the view store once built (tests).
  onReady?: (app: OverlayController, view: OverlayView) => void;
  // Called at each render of the toolbar (the toolbar harness and benchmark).
  onToolbarRender?: () => void;
}

let mountedReported = false;

function pagePoint(event: MouseEvent | ReactMouseEvent) {
  return { x: event.pageX ?? event.clientX ?? 0, y: event.pageY ?? event.clientY ?? 0 };
}

function useWindowInput(app: OverlayController) {
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => app.handleKeyDown(event);
    const onKeyUp = (event: KeyboardEvent) => app.handleKeyUp(event);
    const onBlur = () => app.handleWindowBlur();
    const onFocus = () => app.handleWindowFocus();
    // A gesture ends wherever the button is released, and follows the
    // pointer over layers that lie above the canvas.
    const inGesture = () => {
      const state = app.store.getState();
      return state.isDrawing || isManipulating(state);
    };
    const onMouseUp = (event: MouseEvent) => {
      if (inGesture()) {
        app.handleMouseUp(pagePoint(event), event.timeStamp);
      }
    };
    const onMouseMove = (event: MouseEvent) => {
      const onCanvas = (event.target as Element | null)?.tagName === "CANVAS";
      if (!onCanvas && inGesture()) {
        app.handleMouseMove(pagePoint(event), event.shiftKey);
      }
    };
    const onWheel = (event: WheelEvent) => {
      if (app.handleWheel(event)) {
        event.preventDefault();
      }
    };
    const onContextMenu = (event: Event) => event.preventDefault();
    const onRightButton = (event: MouseEvent) => {
      if (event.button === 2) {
        event.preventDefault();
        event.stopPropagation();
      }
    };
    window.addEventListener("keydown", onKeyDown);
    window.addEventListener("keyup", onKeyUp);
    window.addEventListener("blur", onBlur);
    window.addEventListener("focus", onFocus);
    window.addEventListener("mouseup", onMouseUp);
    window.addEventListener("mousemove", onMouseMove);
    window.addEventListener("wheel", onWheel, { passive: false });
    window.addEventListener("contextmenu", onContextMenu);
    window.addEventListener("mousedown", onRightButton, true);
    return () => {
      window.removeEventListener("keydown", onKeyDown);
      window.removeEventListener("keyup", onKeyUp);
      window.removeEventListener("blur", onBlur);
      window.removeEventListener("focus", onFocus);
      window.removeEventListener("mouseup", onMouseUp);
      window.removeEventListener("mousemove", onMouseMove);
      window.removeEventListener("wheel", onWheel);
      window.removeEventListener("contextmenu", onContextMenu);
      window.removeEventListener("mousedown", onRightButton, true);
    };
  }, [app]);
}

function useNoticeTranslator() {
  const language = useSetting("language");
  const systemLocale = useSetting("systemLocale");
  return useMemo(
    () => createTranslator(resolveLanguage(language, systemLocale)),
    [language, systemLocale],
  );
}

function UpdateNoticeLayer({ app }: { app: OverlayController }) {
  const notice = useSetting("updateNotice");
  const t = useNoticeTranslator();
  if (notice === null) {
    return null;
  }
  return (
    <UpdateNotice
      notice={notice}
      t={t}
      onDownload={app.onDownloadUpdate}
      onClose={app.onCloseUpdate}
    />
  );
}

function SaveRefusedLayer({ app }: { app: OverlayController }) {
  const error = useSetting("saveRefused");
  const t = useNoticeTranslator();
  if (error === null) {
    return null;
  }
  return <SaveRefusedNotice error={error} t={t} onClose={app.onCloseSaveRefused} />;
}

export function OverlayApp({ settings, environment, onReady, onToolbarRender }: OverlayAppProps) {
  // The view store first: the engine is handed its port.
  const [view] = useState(() => createOverlayView(settings));
  const [app] = useState(() =>
    createOverlayController(settings, { ...pageEnvironment(), ...environment }, view.port),
  );
  const viewStore = view.store;

  useEffect(() => app.connect(), [app]);
  useEffect(() => {
    onReady?.(app, view);
  }, [app, view, onReady]);
  useEffect(() => {
    markBooted("app");
    if (!mountedReported) {
      mountedReported = true;
      reportMetric("renderer_application_mounted");
    }
  }, []);

  useNativeEvents(() => ({
    onResetScreen: app.handleReset,
    onToggleToolbar: app.toggleToolbar,
    onToggleWhiteboard: app.handleToggleWhiteboard,
    // The drawing store's part, then the view's.
    onRefreshSettings: app.applyRefreshedSettings,
    onHideForScreenshot: () => hideToolbarForScreenshot(app),
    onShowAfterScreenshot: app.showAfterScreenshot,
    onUpdateAvailable: app.updateAvailable,
  }));
  useWindowInput(app);

  const theme = useView(viewStore, (s) => s.theme);
  const showDrawingBorder = useView(viewStore, (s) => s.show_drawing_border);
  const showWhiteboard = useView(viewStore, (s) => s.show_whiteboard);
  const whiteboardStyle = useView(viewStore, (s) => s.whiteboard_style);
  const backgroundColor = useView(viewStore, (s) => s.whiteboard_background_color);
  const patternColor = useView(viewStore, (s) => s.whiteboard_pattern_color);
  const patternStyle = useView(viewStore, (s) => s.whiteboard_pattern_style);
  const showDrawings = useView(viewStore, (s) => s.show_drawings);
  const showToolbar = useView(viewStore, (s) => s.show_tool_bar && !s.hiddenForScreenshot);

  return (
    <ViewContext.Provider value={viewStore}>
      <div
        id="root_wrapper"
        className={`theme-${theme}`}
        onMouseMove={(event) => {
          // WebKit may report a move while the window waits to be mapped,
          // with no pointer over it: the tool mark would show where the
          // pointer is not.
          if (document.visibilityState !== "hidden") {
            app.setMouseCoordinates(pagePoint(event));
          }
        }}
        onContextMenu={(event) => event.preventDefault()}
      >
        {showDrawingBorder && <DrawingBorder />}
        {showWhiteboard && (
          <Whiteboard
            whiteboardStyle={whiteboardStyle}
            backgroundColor={backgroundColor}
            patternColor={patternColor}
            patternStyle={patternStyle}
          />
        )}
        {showDrawings && <RippleLayer app={app} />}
        {showDrawings && <TextEditorLayer app={app} />}
        <LayerBoundary name="cursor">
          <CursorDecoration app={app} />
        </LayerBoundary>
        {showDrawings && <CanvasLayer app={app} view={viewStore} />}
        {showToolbar && (
          <LayerBoundary name="toolbar">
            <ToolbarSlot app={app} view={view} onRender={onToolbarRender} />
          </LayerBoundary>
        )}
        <UpdateNoticeLayer app={app} />
        <SaveRefusedLayer app={app} />
      </div>
    </ViewContext.Provider>
  );
}
