// The layers that show the drawings: ripples, the text editor and the canvas.
// Each reads only its own part of the store.
import { Suspense, useEffect } from "react";
import { DrawingCanvas } from "../engine/store/engineApi";
import type { OverlayController } from "../engine/interaction/controller";
import { useOverlayState } from "../app/useOverlayState";
import { LayerBoundary } from "../app/LayerBoundary";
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
        <TextEditor textEditorContainer={editor} handleTextEditorBlur={app.handleTextEditorBlur} />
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

export function CanvasLayer({ app }: LayerProps) {
  const allFigures = useOverlayState(app.store, (s) => s.allFigures);
  const allLaserFigures = useOverlayState(app.store, (s) => s.allLaserFigures);
  const allEraserFigures = useOverlayState(app.store, (s) => s.allEraserFigures);
  const activeFigureInfo = useOverlayState(app.store, (s) => s.activeFigureInfo);
  const cursorType = useOverlayState(app.store, (s) => s.cursorType);
  return (
    <LayerBoundary name="canvas" resetKey={allFigures}>
      <DrawingCanvas
        allFigures={allFigures}
        allLaserFigures={allLaserFigures}
        allEraserFigures={allEraserFigures}
        activeFigureInfo={activeFigureInfo}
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
