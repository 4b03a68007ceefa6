// The layers that show the drawings: ripples, the text editor and the canvas.
// Each reads only its own part of the stores.
import { Suspense, useEffect, useMemo } from "react";
import { DrawingCanvas, type SceneSource } from "../canvas/DrawingCanvas";
import type { OverlayController, Store } from "../engine";
import { useOverlayState, useSetting } from "../view/useOverlayState";
import type { ViewState } from "../view/viewSettings";
import { LayerBoundary } from "./LayerBoundary";
import { loadTextEditor, RippleEffect, TextEditor } from "../lazyModules";

interface LayerProps {
  app: OverlayController;
}

export function RippleLayer({ app }: LayerProps) {
  const rippleEffects = useOverlayState(app.store, (s) => s.rippleEffects);
  return (
    <Suspense fallback={null}>
      <RippleEffect rippleEffects={rippleEffects} />
    </Suspense>
  );
}

export function TextEditorLayer({ app }: LayerProps) {
  const editor = useOverlayState(app.store, (s) => s.textEditorContainer);
  const activeTool = useOverlayState(app.store, (s) => s.activeTool);
  const palette = useSetting("palette");
  // Fetched as soon as the text tool is chosen, so the first click opens it.
  useEffect(() => {
    if (activeTool === "text") {
      void loadTextEditor();
    }
  }, [activeTool]);
  if (editor === null) {
    return null;
  }
  return (
    <LayerBoundary name="text editor" resetKey={editor}>
      <Suspense fallback={null}>
        <TextEditor
          textEditorContainer={editor}
          handleTextEditorBlur={app.handleTextEditorBlur}
          palette={palette}
        />
      </Suspense>
    </LayerBoundary>
  );
}

// A figure that cannot be drawn is skipped by the renderer; the error goes to
// the page's error reporting as an uncaught one, without stopping the frame.
function reportDrawError(error: unknown): void {
  setTimeout(() => {
    throw error;
  });
}

// The scene the canvas draws, read from the stores by the canvas itself: the
// figures from the drawing store, the palette from the view.
export function sceneSourceOf(
  store: OverlayController["store"],
  view: Store<ViewState>,
): SceneSource {
  return {
    getScene() {
      const state = store.getState();
      return {
        allFigures: state.allFigures,
        figuresRevision: state.figuresRevision,
        allLaserFigures: state.allLaserFigures,
        allEraserFigures: state.allEraserFigures,
        activeFigureInfo: state.activeFigureInfo,
        palette: view.getState().palette,
      };
    },
    subscribe(listener) {
      const stopFigures = store.subscribe(listener);
      const stopView = view.subscribe(listener);
      return () => {
        stopFigures();
        stopView();
      };
    },
  };
}

export function CanvasLayer({ app, view }: LayerProps & { view: Store<ViewState> }) {
  const source = useMemo(() => sceneSourceOf(app.store, view), [app.store, view]);
  // A failed layer is tried again when figures come or go, not per move.
  const figureCount = useOverlayState(app.store, (s) => s.allFigures.length);
  const cursorType = useOverlayState(app.store, (s) => s.cursorType);
  return (
    <LayerBoundary name="canvas" resetKey={figureCount}>
      <DrawingCanvas
        source={source}
        cursorType={cursorType}
        handleMouseDown={app.handleMouseDown}
        handleMouseMove={app.handleMouseMove}
        handleMouseUp={app.handleMouseUp}
        handleDoubleClick={app.handleDoubleClick}
        updateRainbowColorDeg={app.updateRainbowColorDeg}
        onDrawError={reportDrawError}
      />
    </LayerBoundary>
  );
}
