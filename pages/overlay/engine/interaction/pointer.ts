// The canvas's four pointer handlers. The figure or trail being drawn is the
// record made at mouse down, held by reference; a stroke ends at the button's
// release wherever it happens (the page listens on the window too).
import {
  constrainToRatio,
  eraserHitsFigure,
  FIGURE_TOOLS,
  handleAtPoint,
  hitTestFigure,
  insideFigure,
  MIN_FIGURE_SIZE,
  moveFigure,
  resizeFigure,
  shapeRatio,
  snapAngle,
  type EraserTrail,
  type Figure,
  type LaserTrail,
  type ShapeFigure,
} from "../store/engineApi";
import type { OverlayModel } from "../store/overlayStore";
import type { OverlayState, Point, Tool } from "../store/overlayState";
import { selectedFigure } from "../store/overlayState";
import { colorPairOf } from "../store/settingsRules";
import { recordAction } from "../store/undo";
import { markChanged } from "./figureChanges";
import { selectPatch } from "./selectionFollow";
import { createTrailExpiry } from "./trailExpiry";

export const HOVER_INTERVAL_MS = 50;
const RIPPLE_MAX_POINTS = 10;

type Gesture =
  | { kind: "figure"; figure: Figure }
  | { kind: "laser"; trail: LaserTrail }
  | { kind: "eraser"; trail: EraserTrail };

const isFigureTool = (tool: Tool): boolean => (FIGURE_TOOLS as readonly string[]).includes(tool);

function distance(a: readonly number[], p: Point): number {
  return Math.hypot((a[0] ?? 0) - p.x, (a[1] ?? 0) - p.y);
}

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

  function eraseWithTrail(trail: EraserTrail) {
    const state = get();
    const erased = state.allFigures.filter((figure) => eraserHitsFigure(trail, figure));
    if (erased.length === 0) {
      return;
    }
    set({
      allFigures: state.allFigures.filter((figure) => !erased.includes(figure)),
      ...recordAction(state, "remove", erased),
    });
  }

  function colourFields(state: OverlayState, tool: Tool) {
    let colorIndex = state.activeColorIndex;
    if (tool === "highlighter" && colorIndex === 0) {
      colorIndex = 1 + Math.floor(env.random() * 6);
    }
    return {
      colorIndex,
      ...colorPairOf(colorIndex),
      widthIndex: state.activeWidthIndex,
      rainbowColorDeg: state.rainbowColorDeg,
      rainbowSpeed: state.rainbowSettings.speed || 1,
    };
  }

  function newFigure(state: OverlayState, tool: Tool, p: Point): Figure {
    const figure: Record<string, unknown> = {
      id: env.newId(),
      type: tool,
      ...colourFields(state, tool),
      strokeWidth: state.customWidth,
      points: [[p.x, p.y]],
      ratio: 1,
    };
    if (isFigureTool(tool)) {
      figure.points = [
        [p.x, p.y],
        [p.x, p.y],
      ];
      figure.lineStyle = state.lineStyle;
      if (tool === "arrow") {
        figure.arrowSettings = { ...state.arrowSettings };
      } else if (tool === "rectangle" || tool === "oval") {
        figure.shapeSettings = { ...state.shapeSettings };
      }
    }
    return figure as unknown as Figure;
  }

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

  function selectAt(p: Point) {
    const state = get();
    const figures = state.allFigures;
    for (let i = figures.length - 1; i >= 0; i -= 1) {
      const figure = figures[i];
      if (figure !== undefined && hitTestFigure(p.x, p.y, figure)) {
        const front = [...figures.slice(0, i), ...figures.slice(i + 1), figure];
        const next = { ...state, allFigures: front };
        set({
          allFigures: front,
          ...selectPatch(next, {
            id: figure.id,
            x: p.x,
            y: p.y,
            dragging: true,
            resizing: false,
            resizingDotName: null,
          }),
        });
        return;
      }
    }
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
    const tool = state.activeTool;
    if (tool === "select") {
      selectAt(p);
      return;
    }
    if (tool === "laser") {
      const trail = {
        id: env.newId(),
        type: "laser",
        ...colourFields(state, tool),
        points: [[p.x, p.y]],
      } as unknown as LaserTrail;
      gesture = { kind: "laser", trail };
      set({ allLaserFigures: [...state.allLaserFigures, trail], isDrawing: true });
      trails.pointAdded(trail);
      return;
    }
    if (tool === "eraser") {
      const trail = {
        id: env.newId(),
        type: "eraser",
        widthIndex: state.activeWidthIndex,
        points: [[p.x, p.y]],
      } as unknown as EraserTrail;
      gesture = { kind: "eraser", trail };
      set({ allEraserFigures: [...state.allEraserFigures, trail], isDrawing: true });
      eraseWithTrail(trail);
      trails.pointAdded(trail);
      return;
    }
    if (tool === "text") {
      if (editor === null) {
        set({
          textEditorContainer: {
            isActive: true,
            startAt: [p.x, p.y],
            ...colourFields(state, tool),
            text: "",
            scale: 1,
            ...state.textSettings,
          },
        });
      }
      return;
    }
    const figure = newFigure(state, tool, p);
    gesture = { kind: "figure", figure };
    set({ allFigures: [...state.allFigures, figure], isDrawing: true });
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
      allFigures: [...state.allFigures],
      ...selectPatch(state, { ...selection, x: p.x, y: p.y }),
    });
  }

  function draw(state: OverlayState, active: Gesture, p: Point) {
    switch (active.kind) {
      case "laser":
        trails.expireNow();
        active.trail.points.push([p.x, p.y]);
        set({ allLaserFigures: [...get().allLaserFigures] });
        trails.pointAdded(active.trail);
        return;
      case "eraser":
        trails.expireNow();
        active.trail.points.push([p.x, p.y]);
        set({ allEraserFigures: [...get().allEraserFigures] });
        eraseWithTrail(active.trail);
        trails.pointAdded(active.trail);
        return;
      case "figure": {
        const figure = active.figure;
        if (figure.type === "pen" || figure.type === "highlighter") {
          figure.points.push([p.x, p.y]);
        } else {
          const [ox, oy] = figure.points[0] as [number, number];
          let end = p;
          if (state.isShiftPressed) {
            end =
              figure.type === "line" || figure.type === "arrow"
                ? snapAngle(ox, oy, p.x, p.y)
                : constrainToRatio(ox, oy, p.x, p.y, (figure as ShapeFigure).ratio ?? 1);
          }
          figure.points[1] = [end.x, end.y];
        }
        markChanged(figure);
        set({ allFigures: [...state.allFigures] });
      }
    }
  }

  function hoverCursor(p: Point) {
    const state = get();
    const figure = selectedFigure(state);
    let move = false;
    if (figure !== null) {
      move = Boolean(handleAtPoint(p.x, p.y, figure)) || insideFigure(p.x, p.y, figure);
    }
    if (!move && state.activeTool === "select") {
      move = state.allFigures.some((f) => hitTestFigure(p.x, p.y, f));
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
      draw(state, gesture, p);
      return;
    }
    updateHoverCursor(p);
  }

  function finishFigure(state: OverlayState, figure: Figure, p: Point) {
    if (!state.allFigures.includes(figure)) {
      return; // the desk was cleared while drawing
    }
    if (figure.type === "pen" || figure.type === "highlighter") {
      set(recordAction(state, "add", [figure]));
      return;
    }
    if (figure.type === "rectangle" || figure.type === "oval") {
      figure.ratio = shapeRatio(figure);
    }
    if (distance(figure.points[0] ?? [p.x, p.y], p) < MIN_FIGURE_SIZE) {
      set({ allFigures: state.allFigures.filter((f) => f !== figure) });
      return;
    }
    markChanged(figure);
    set({ allFigures: [...state.allFigures], ...recordAction(state, "add", [figure]) });
  }

  function finishLaser(state: OverlayState, trail: LaserTrail, p: Point) {
    const first = trail.points[0];
    const d = first === undefined ? 0 : distance(first, p);
    if (d < MIN_FIGURE_SIZE && trail.points.length < RIPPLE_MAX_POINTS) {
      trail.points.length = 0;
      set({
        rippleEffects: [...state.rippleEffects, { id: env.newId(), points: [p.x, p.y] }],
        allLaserFigures: [...state.allLaserFigures],
      });
    }
  }

  function handleMouseUp(p: Point) {
    const active = gesture;
    gesture = null;
    let state = get();
    if (state.isDrawing && active !== null) {
      if (active.kind === "figure") {
        finishFigure(state, active.figure, p);
      } else if (active.kind === "laser") {
        // The click rule counts the points still alive at this moment.
        trails.expireNow();
        finishLaser(get(), active.trail, p);
      }
    }
    state = get();
    const selection = state.activeFigureInfo;
    if (selection !== null && isManipulating(state)) {
      const figure = selectedFigure(state);
      if (
        selection.resizing &&
        figure !== null &&
        (figure.type === "rectangle" || figure.type === "oval")
      ) {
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
