// The overlay's drawing canvas: a thin React shell around the renderer. It
// owns no drawing data; it sizes the canvases to the window, hands each new
// scene from its source to the renderer and forwards the mouse in page
// pixels. It renders once: scenes reach the renderer without React.
import { useLayoutEffect, useRef, type MouseEvent } from "react";
import {
  createRenderer,
  forwardMouseDown,
  pagePoint,
  type DrawnRecord,
  type RenderScene,
  type Renderer,
  type XY,
} from "../engine";

// Where the canvas reads its scene: outside React, so that a pointer move
// redraws the canvas without rendering any component.
export interface SceneSource {
  getScene(): RenderScene;
  subscribe(listener: () => void): () => void;
}

export interface DrawingCanvasProps {
  source: SceneSource;
  cursorType?: string;
  handleMouseDown(point: XY): void;
  // `shiftKey`: whether Shift was down when the pointer moved.
  handleMouseMove(point: XY, shiftKey?: boolean): void;
  handleMouseUp(point: XY, releasedAt?: number): void;
  handleDoubleClick(point: XY): void;
  updateRainbowColorDeg?(hue: number): void;
  // Where a record that failed to draw is reported (the page's error reporting).
  onDrawError?(error: unknown, record: DrawnRecord): void;
  // Start of each animation frame (trail ageing).
  onFrame?(now: number): void;
}

function windowViewport() {
  return {
    width: window.innerWidth,
    height: window.innerHeight,
    devicePixelRatio: window.devicePixelRatio,
  };
}

function sameScene(a: RenderScene, b: RenderScene): boolean {
  return (
    a.allFigures === b.allFigures &&
    a.figuresRevision === b.figuresRevision &&
    a.allLaserFigures === b.allLaserFigures &&
    a.allEraserFigures === b.allEraserFigures &&
    a.activeFigureInfo === b.activeFigureInfo &&
    a.palette === b.palette
  );
}

// Two canvases of the window's size: the committed figures below (it ignores
// the pointer) and the live drawing above, which takes the mouse.
export function DrawingCanvas(props: DrawingCanvasProps) {
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const committedRef = useRef<HTMLCanvasElement>(null);
  const latest = useRef(props);
  useLayoutEffect(() => {
    latest.current = props;
  });

  const { source } = props;
  useLayoutEffect(() => {
    const canvas = canvasRef.current;
    const committed = committedRef.current;
    if (canvas === null || committed === null) {
      return;
    }
    const renderer: Renderer = createRenderer(canvas, {
      committedCanvas: committed,
      onRainbowHue: (hue) => latest.current.updateRainbowColorDeg?.(hue),
      onDrawError: (error, record) => latest.current.onDrawError?.(error, record),
      onFrame: (now) => latest.current.onFrame?.(now),
    });
    let scene = source.getScene();
    renderer.update(scene);
    renderer.resize(windowViewport());
    const unsubscribe = source.subscribe(() => {
      const next = source.getScene();
      if (!sameScene(scene, next)) {
        scene = next;
        renderer.update(next);
      }
    });
    const onResize = () => renderer.resize(windowViewport());
    window.addEventListener("resize", onResize);
    // Text drawn before its font arrived is drawn again with it.
    const fonts = typeof document.fonts === "undefined" ? null : document.fonts;
    const onFonts = () => renderer.invalidate();
    fonts?.addEventListener("loadingdone", onFonts);
    return () => {
      unsubscribe();
      window.removeEventListener("resize", onResize);
      fonts?.removeEventListener("loadingdone", onFonts);
      renderer.destroy();
    };
  }, [source]);

  const forward = (handler: (point: XY) => void) => (event: MouseEvent) =>
    handler(pagePoint(event));
  return (
    <div style={{ position: "relative" }}>
      <canvas
        ref={committedRef}
        aria-hidden="true"
        style={{ display: "block", position: "absolute", left: 0, top: 0, pointerEvents: "none" }}
      />
      <canvas
        id="canvas"
        ref={canvasRef}
        style={{ display: "block", position: "relative", cursor: props.cursorType }}
        onContextMenu={(event) => event.preventDefault()}
        onMouseDown={(event) => forwardMouseDown(event, props.handleMouseDown)}
        onMouseMove={(event) => props.handleMouseMove(pagePoint(event), event.shiftKey)}
        onMouseUp={(event) => props.handleMouseUp(pagePoint(event), event.timeStamp)}
        onDoubleClick={forward(props.handleDoubleClick)}
      />
    </div>
  );
}
