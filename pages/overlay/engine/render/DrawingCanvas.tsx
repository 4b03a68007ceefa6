// The overlay's drawing canvas: a thin React shell around the renderer. It
// owns no drawing data; it sizes the canvas to the window, hands each new
// scene to the renderer and forwards the mouse in page pixels.
import { useEffect, useLayoutEffect, useRef, type MouseEvent } from "react";
import type { XY } from "../geometry";
import type { RenderScene, Renderer, DrawnRecord } from "./renderer";
import { createRenderer } from "./renderer";
import { forwardMouseDown, pagePoint } from "./pointer";

export interface DrawingCanvasProps extends RenderScene {
  cursorType?: string;
  handleMouseDown(point: XY): void;
  handleMouseMove(point: XY): void;
  handleMouseUp(point: XY): void;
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

export function DrawingCanvas(props: DrawingCanvasProps) {
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const rendererRef = useRef<Renderer | null>(null);
  const latest = useRef(props);
  useLayoutEffect(() => {
    latest.current = props;
  });

  useLayoutEffect(() => {
    const canvas = canvasRef.current;
    if (canvas === null) {
      return;
    }
    const renderer = createRenderer(canvas, {
      onRainbowHue: (hue) => latest.current.updateRainbowColorDeg?.(hue),
      onDrawError: (error, record) => latest.current.onDrawError?.(error, record),
      onFrame: (now) => latest.current.onFrame?.(now),
    });
    rendererRef.current = renderer;
    renderer.update(latest.current);
    renderer.resize(windowViewport());
    const onResize = () => renderer.resize(windowViewport());
    window.addEventListener("resize", onResize);
    // Text drawn before its font arrived is drawn again with it.
    const fonts = typeof document.fonts === "undefined" ? null : document.fonts;
    const onFonts = () => renderer.invalidate();
    fonts?.addEventListener("loadingdone", onFonts);
    return () => {
      window.removeEventListener("resize", onResize);
      fonts?.removeEventListener("loadingdone", onFonts);
      renderer.destroy();
      rendererRef.current = null;
    };
  }, []);

  const { allFigures, allLaserFigures, allEraserFigures, activeFigureInfo } = props;
  useEffect(() => {
    rendererRef.current?.update({
      allFigures,
      allLaserFigures,
      allEraserFigures,
      activeFigureInfo,
    });
  }, [allFigures, allLaserFigures, allEraserFigures, activeFigureInfo]);

  const forward = (handler: (point: XY) => void) => (event: MouseEvent) =>
    handler(pagePoint(event));
  return (
    <canvas
      id="canvas"
      ref={canvasRef}
      style={{ display: "block", cursor: props.cursorType }}
      onContextMenu={(event) => event.preventDefault()}
      onMouseDown={(event) => forwardMouseDown(event, props.handleMouseDown)}
      onMouseMove={forward(props.handleMouseMove)}
      onMouseUp={forward(props.handleMouseUp)}
      onDoubleClick={forward(props.handleDoubleClick)}
    />
  );
}
