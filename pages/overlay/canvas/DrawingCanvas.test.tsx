import { createEvent, fireEvent, render } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { DEFAULT_COLORS, paletteOf, type RenderScene } from "../engine";
import { DrawingCanvas } from "./DrawingCanvas";

function setup() {
  const handlers = {
    handleMouseDown: vi.fn(),
    handleMouseMove: vi.fn(),
    handleMouseUp: vi.fn(),
    handleDoubleClick: vi.fn(),
  };
  const { container } = render(
    <DrawingCanvas
      source={{
        getScene: () => ({
          allFigures: [],
          allLaserFigures: [],
          allEraserFigures: [],
          activeFigureInfo: null,
        }),
        subscribe: () => () => undefined,
      }}
      cursorType="crosshair"
      {...handlers}
    />,
  );
  return { canvas: container.querySelector("canvas#canvas")!, handlers };
}

describe("DrawingCanvas", () => {
  beforeEach(() => {
    // jsdom has no 2-D context; the shell must still forward the mouse.
    vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockReturnValue(null);
  });

  it("swallows a right-button press: nothing forwarded, no default action", () => {
    const { canvas, handlers } = setup();
    const event = createEvent.mouseDown(canvas, { button: 2, clientX: 5, clientY: 6 });
    fireEvent(canvas, event);
    expect(handlers.handleMouseDown).not.toHaveBeenCalled();
    expect(event.defaultPrevented).toBe(true);
  });

  it("forwards other presses in page pixels without their default action", () => {
    const { canvas, handlers } = setup();
    const event = createEvent.mouseDown(canvas, { button: 0, clientX: 5, clientY: 6 });
    fireEvent(canvas, event);
    expect(handlers.handleMouseDown).toHaveBeenCalledWith({ x: 5, y: 6 });
    expect(event.defaultPrevented).toBe(true);
  });

  // A release also carries its own event time: keys that reach the page
  // before it are told from those pressed during the gesture by it.
  it.each([
    ["mouseMove", "handleMouseMove", [false]],
    ["mouseUp", "handleMouseUp", [expect.any(Number)]],
    ["dblClick", "handleDoubleClick", []],
  ] as const)("forwards %s unchanged", (kind, handler, more) => {
    const { canvas, handlers } = setup();
    fireEvent[kind](canvas, { button: 2, clientX: 7, clientY: 8 });
    expect(handlers[handler]).toHaveBeenCalledWith({ x: 7, y: 8 }, ...more);
  });

  it("says whether Shift was down when the pointer moved", () => {
    const { canvas, handlers } = setup();
    fireEvent.mouseMove(canvas, { clientX: 7, clientY: 8, shiftKey: true });
    expect(handlers.handleMouseMove).toHaveBeenCalledWith({ x: 7, y: 8 }, true);
  });

  it("keeps the committed canvas under the drawing canvas, out of the pointer's way", () => {
    const { canvas } = setup();
    const below = canvas.previousElementSibling as HTMLCanvasElement;
    expect(below.tagName).toBe("CANVAS");
    expect(below.style.pointerEvents).toBe("none");
    expect(below.style.position).toBe("absolute");
  });

  it("opens no context menu and shows the cursor it is given", () => {
    const { canvas } = setup();
    const event = createEvent.contextMenu(canvas);
    fireEvent(canvas, event);
    expect(event.defaultPrevented).toBe(true);
    expect((canvas as HTMLCanvasElement).style.cursor).toBe("crosshair");
  });

  it("hands the renderer a scene whose palette alone changed, and not an unchanged one", () => {
    const figures = { allFigures: [], allLaserFigures: [], allEraserFigures: [] };
    let scene: RenderScene = { ...figures, activeFigureInfo: null, palette: DEFAULT_COLORS };
    let notify: () => void = () => undefined;
    const pending: FrameRequestCallback[] = [];
    const frames = vi.spyOn(window, "requestAnimationFrame").mockImplementation((callback) => {
      pending.push(callback);
      return pending.length;
    });
    render(
      <DrawingCanvas
        source={{
          getScene: () => scene,
          subscribe: (listener) => {
            notify = listener;
            return () => undefined;
          },
        }}
        handleMouseDown={vi.fn()}
        handleMouseMove={vi.fn()}
        handleMouseUp={vi.fn()}
        handleDoubleClick={vi.fn()}
      />,
    );
    pending.splice(0).forEach((callback) => callback(0));
    frames.mockClear();
    // A scene the renderer takes asks for a frame.
    scene = { ...scene };
    notify();
    expect(frames).not.toHaveBeenCalled();
    scene = { ...scene, palette: paletteOf({ 2: "#010203" }) };
    notify();
    expect(frames).toHaveBeenCalledTimes(1);
  });
});
