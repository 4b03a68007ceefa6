// The canvas's four pointer handlers. A press on the selection drags or
// resizes it; any other press goes to the active tool, whose gesture (the
// record made at the press, held by reference) takes the moves and ends at
// the button's release wherever it happens (the page listens on the window
// too).
import {
  handleAtPoint,
  insideFigure,
  moveFigure,
  resizeFigure,
  shapeRatio,
} from "../store/engineApi";
import type { OverlayModel } from "../store/overlayStore";
import type { OverlayState, Point, Tool } from "../store/overlayState";
import { selectedFigure } from "../store/overlayState";
import { eraserTool } from "./eraserTool";
import { changedInPlace, markChanged } from "./figureChanges";
import { laserTool } from "./laserTool";
import { selectPatch } from "./selectionFollow";
import { selectTool } from "./selectTool";
import { strokeTool } from "./strokeTool";
import { textTool } from "./textTool";
import type { Gesture, PointerTool, ToolContext } from "./tool";
import { createTrailExpiry } from "./trailExpiry";
import { keepsRatio, TWO_POINT_TOOLS } from "./twoPointTool";

export const HOVER_INTERVAL_MS = 50;

const POINTER_TOOLS: Readonly<Record<Tool, PointerTool>> = {
  select: selectTool,
  pen: strokeTool("pen"),
  highlighter: strokeTool("highlighter"),
  // Every two-point kind's tool, from the two-point tool's rows.
  ...TWO_POINT_TOOLS,
  text: textTool,
  laser: laserTool,
  eraser: eraserTool,
};

export function isManipulating(state: OverlayState): boolean {
  const selection = state.activeFigureInfo;
  return selection !== null && (selection.dragging || selection.resizing);
}

export function createPointerHandlers(model: OverlayModel) {
  const { env, get, set } = model;
  let gesture: Gesture | null = null;
  let lastHover = -Infinity;
  let hoverTimer: ReturnType<typeof setTimeout> | null = null;
  let pendingHover: Point | null = null;
  const trails = createTrailExpiry(model, env.frames);
  const ctx: ToolContext = { env, get, set, view: model.view, trails };

  function startOnSelection(state: OverlayState, p: Point): boolean {
    const figure = selectedFigure(state);
    const selection = state.activeFigureInfo;
    if (figure === null || selection === null) {
      if (selection !== null) {
        set({ activeFigureInfo: null });
      }
      return false;
    }
    const handle = handleAtPoint(p.x, p.y, figure);
    if (handle) {
      set(selectPatch(state, { ...selection, resizing: true, resizingDotName: handle }));
      return true;
    }
    if (insideFigure(p.x, p.y, figure)) {
      set(selectPatch(state, { ...selection, dragging: true, x: p.x, y: p.y }));
      return true;
    }
    set({ activeFigureInfo: null });
    return false;
  }

  function handleMouseDown(p: Point) {
    let state = get();
    const editor = state.textEditorContainer;
    if (editor !== null && editor.isActive) {
      // The editor gives up the focus and commits through its blur.
      set({ textEditorContainer: { ...editor, isActive: false } });
    }
    if (startOnSelection(get(), p)) {
      return;
    }
    state = get();
    // Select and text start no gesture: one still held (its release never
    // came) goes on.
    gesture = POINTER_TOOLS[state.activeTool].press(ctx, { p, state, editor }) ?? gesture;
  }

  function manipulate(state: OverlayState, p: Point) {
    const selection = state.activeFigureInfo;
    const figure = selectedFigure(state);
    if (selection === null) {
      return;
    }
    if (figure !== null) {
      if (selection.dragging) {
        moveFigure(figure, { x: selection.x, y: selection.y }, p);
      } else if (selection.resizing && selection.resizingDotName !== null) {
        resizeFigure(figure, selection.resizingDotName, {
          x: p.x,
          y: p.y,
          isShiftPressed: state.isShiftPressed,
        });
      }
      markChanged(figure);
    }
    set({
      ...changedInPlace(state),
      ...selectPatch(state, { ...selection, x: p.x, y: p.y }),
    });
  }

  function hoverCursor(p: Point) {
    const state = get();
    const figure = selectedFigure(state);
    let move = false;
    if (figure !== null) {
      move = Boolean(handleAtPoint(p.x, p.y, figure)) || insideFigure(p.x, p.y, figure);
    }
    if (!move) {
      move = POINTER_TOOLS[state.activeTool].hoverMoves(p, state);
    }
    set({ cursorType: move ? "move" : "crosshair" });
  }

  // At most once per interval; the first and the last call of a burst run.
  function updateHoverCursor(p: Point) {
    const now = env.now();
    if (now - lastHover >= HOVER_INTERVAL_MS) {
      lastHover = now;
      hoverCursor(p);
      return;
    }
    pendingHover = p;
    if (hoverTimer === null) {
      hoverTimer = setTimeout(
        () => {
          hoverTimer = null;
          if (pendingHover !== null) {
            const point = pendingHover;
            pendingHover = null;
            lastHover = env.now();
            hoverCursor(point);
          }
        },
        HOVER_INTERVAL_MS - (now - lastHover),
      );
    }
  }

  function handleMouseMove(p: Point) {
    const state = get();
    if (isManipulating(state)) {
      manipulate(state, p);
      return;
    }
    if (state.isDrawing && gesture !== null) {
      gesture.move(p, state);
      return;
    }
    updateHoverCursor(p);
  }

  function handleMouseUp(p: Point) {
    const active = gesture;
    gesture = null;
    let state = get();
    if (state.isDrawing && active !== null) {
      active.release(p, state);
    }
    state = get();
    const selection = state.activeFigureInfo;
    if (selection !== null && isManipulating(state)) {
      const figure = selectedFigure(state);
      if (selection.resizing && figure !== null && keepsRatio(figure)) {
        figure.ratio = shapeRatio(figure);
      }
      set({
        activeFigureInfo: {
          id: selection.id,
          x: selection.x,
          y: selection.y,
          dragging: false,
          resizing: false,
          resizingDotName: null,
        },
      });
    }
    set({ isDrawing: false });
  }

  return {
    handleMouseDown,
    handleMouseMove,
    handleMouseUp,
    dispose() {
      trails.dispose();
      if (hoverTimer !== null) {
        clearTimeout(hoverTimer);
      }
    },
  };
}
