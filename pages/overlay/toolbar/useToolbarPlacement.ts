// Dragging the toolbar, keeping it inside the window and, with the magnetic
// border on, snapping it against the nearest edge of the work area.
import {
  useCallback,
  useEffect,
  useLayoutEffect,
  useRef,
  useState,
  type MouseEvent as ReactMouseEvent,
  type RefObject,
} from "react";
import {
  clampToolbarPosition,
  computeWorkArea,
  DRAG_THRESHOLD,
  findNearestEdge,
  finitePosition,
  orientationForEdge,
  snapPositionToEdge,
  SNAP_MS,
  softEdgePosition,
  swapSize,
  type Edge,
  type Point,
  type Size,
  type WorkArea,
} from "./placement";
import type { Orientation } from "./toolbarModel";

export interface MagneticPreview {
  activeEdge: Edge;
  workArea: WorkArea;
  previewRect: Point & Size;
}

// Where the toolbar is drawn: its position kept inside the window as it is
// now. The position itself is the user's place and stays as it is, so a
// window that is smaller for a while (before it covers its monitor, or while
// the layout is larger) does not move the place that is saved.
interface ShownPlace {
  position: Point;
  at: Point;
}

const samePoint = (a: Point, b: Point) => a.x === b.x && a.y === b.y;

interface PendingSnap {
  edge: Edge;
  basePosition: Point;
  orientation: Orientation | null;
}

export interface PlacementOptions {
  rootRef: RefObject<HTMLElement | null>;
  position: Point;
  setPosition(position: Point): void;
  scale: number;
  orientation: Orientation;
  magneticBorder: boolean;
  onChangeOrientation?: (orientation: string) => void;
  onPersistMagneticSnap?: (position: Point, orientation?: string) => void;
  // Anything else that changes the toolbar's size (collapsed states, theme,
  // items): a change re-checks that the toolbar is inside the window.
  layoutKey: string;
}

function windowSize(): Size {
  return { width: window.innerWidth, height: window.innerHeight };
}

function workArea(size: Size): WorkArea {
  return computeWorkArea(size.width, size.height, window.screen, window.screenX, window.screenY);
}

export function useToolbarPlacement(options: PlacementOptions) {
  const latest = useRef(options);
  useLayoutEffect(() => {
    latest.current = options;
  });
  const [win, setWin] = useState(windowSize);
  const [dragging, setDragging] = useState(false);
  const [snapping, setSnapping] = useState(false);
  const [preview, setPreview] = useState<MagneticPreview | null>(null);
  const [snapRequest, setSnapRequest] = useState(0);
  const [sizeTick, setSizeTick] = useState(0);
  const [shown, setShown] = useState<ShownPlace | null>(null);
  const stored = finitePosition(options.position);
  const at = shown !== null && samePoint(shown.position, stored) ? shown.at : stored;
  const drawnAt = useRef(at);
  useLayoutEffect(() => {
    drawnAt.current = at;
  });
  const drag = useRef({
    active: false,
    offset: { x: 0, y: 0 },
    start: { x: 0, y: 0 },
    moved: false,
  });
  const lastDragMoved = useRef(false);
  const pendingSnap = useRef<PendingSnap | null>(null);
  const frame = useRef<number | undefined>(undefined);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);

  const measure = useCallback((): Size => {
    const el = latest.current.rootRef.current;
    const scale = latest.current.scale;
    return el === null
      ? { width: 0, height: 0 }
      : { width: el.offsetWidth * scale, height: el.offsetHeight * scale };
  }, []);

  const cancelSnap = useCallback(() => {
    pendingSnap.current = null;
    if (frame.current !== undefined) {
      cancelAnimationFrame(frame.current);
      frame.current = undefined;
    }
    clearTimeout(timer.current);
    timer.current = undefined;
    setSnapping(false);
  }, []);

  useEffect(() => {
    const onResize = () => setWin(windowSize());
    window.addEventListener("resize", onResize);
    const el = options.rootRef.current;
    const observer =
      typeof ResizeObserver === "function" && el !== null
        ? new ResizeObserver(() => setSizeTick((n) => n + 1))
        : undefined;
    if (el !== null) {
      observer?.observe(el);
    }
    return () => {
      window.removeEventListener("resize", onResize);
      observer?.disconnect();
      cancelSnap();
    };
  }, [options.rootRef, cancelSnap]);

  const endDrag = useCallback(() => {
    const state = drag.current;
    if (!state.active) {
      return;
    }
    state.active = false;
    setDragging(false);
    setPreview(null);
    lastDragMoved.current = state.moved;
    const o = latest.current;
    if (!o.magneticBorder || !state.moved) {
      return;
    }
    const base = drawnAt.current;
    const edge = findNearestEdge(base, measure(), workArea(windowSize()));
    const next = orientationForEdge(edge, o.orientation);
    if (next !== o.orientation && o.onChangeOrientation !== undefined) {
      pendingSnap.current = { edge, basePosition: base, orientation: next };
      o.onChangeOrientation(next);
    } else {
      pendingSnap.current = { edge, basePosition: base, orientation: null };
      setSnapRequest((n) => n + 1);
    }
  }, [measure]);

  useEffect(() => {
    const onMove = (event: MouseEvent) => {
      const state = drag.current;
      if (!state.active) {
        return;
      }
      // A release outside the window may never arrive: no button held means
      // the drag is over.
      if (event.buttons === 0) {
        endDrag();
        return;
      }
      event.preventDefault();
      const o = latest.current;
      const pointer = { x: event.clientX, y: event.clientY };
      if (Math.hypot(pointer.x - state.start.x, pointer.y - state.start.y) > DRAG_THRESHOLD) {
        state.moved = true;
      }
      const size = measure();
      const win = windowSize();
      let candidate = { x: pointer.x - state.offset.x, y: pointer.y - state.offset.y };
      if (!o.magneticBorder) {
        candidate = softEdgePosition(candidate, size, win);
      }
      const clamped = clampToolbarPosition(candidate, size, win);
      o.setPosition(clamped);
      if (o.magneticBorder && state.moved) {
        const area = workArea(win);
        const edge = findNearestEdge(clamped, size, area);
        const landing = orientationForEdge(edge, o.orientation);
        const previewSize =
          o.orientation !== "panel" && landing !== o.orientation ? swapSize(size) : size;
        const at = snapPositionToEdge(edge, clamped, previewSize, area);
        setPreview({ activeEdge: edge, workArea: area, previewRect: { ...at, ...previewSize } });
      }
    };
    window.addEventListener("mousemove", onMove);
    window.addEventListener("mouseup", endDrag);
    window.addEventListener("blur", endDrag);
    return () => {
      window.removeEventListener("mousemove", onMove);
      window.removeEventListener("mouseup", endDrag);
      window.removeEventListener("blur", endDrag);
    };
  }, [endDrag, measure]);

  const startDrag = useCallback(
    (event: ReactMouseEvent) => {
      if (event.button !== 0) {
        return;
      }
      // The press's own default would let WebKitGTK start a text selection
      // that the drag then extends over whatever passes under the pointer
      // (the style sheet's user-select does not stop it). Prevented, the press
      // no longer moves the focus either: the text being edited still ends, as
      // a press outside it always ends it.
      event.preventDefault();
      const focused = event.currentTarget.ownerDocument.activeElement;
      if (focused instanceof HTMLElement && focused !== event.currentTarget.ownerDocument.body) {
        focused.blur();
      }
      cancelSnap();
      setPreview(null);
      const position = drawnAt.current;
      drag.current = {
        active: true,
        offset: { x: event.clientX - position.x, y: event.clientY - position.y },
        start: { x: event.clientX, y: event.clientY },
        moved: false,
      };
      lastDragMoved.current = false;
      setDragging(true);
    },
    [cancelSnap],
  );

  // After a layout change: land a pending snap with the size measured now, or
  // draw the toolbar inside the window at once.
  const { orientation, scale, layoutKey, position } = options;
  useLayoutEffect(() => {
    const o = latest.current;
    const snap = pendingSnap.current;
    if (snap !== null) {
      pendingSnap.current = null;
      const target = snapPositionToEdge(snap.edge, snap.basePosition, measure(), workArea(win));
      if (snap.orientation !== null) {
        o.onPersistMagneticSnap?.(target, snap.orientation);
      }
      if (target.x !== o.position.x || target.y !== o.position.y) {
        if (frame.current !== undefined) {
          cancelAnimationFrame(frame.current);
        }
        clearTimeout(timer.current);
        setSnapping(true);
        frame.current = requestAnimationFrame(() => {
          frame.current = undefined;
          latest.current.setPosition(target);
        });
        timer.current = setTimeout(() => {
          timer.current = undefined;
          setSnapping(false);
        }, SNAP_MS);
      }
      return;
    }
    if (drag.current.active || frame.current !== undefined) {
      return;
    }
    const place = finitePosition(o.position);
    if (!samePoint(place, o.position)) {
      // A stored place that is no pair of numbers is no place to keep.
      o.setPosition(place);
    }
    const inside = clampToolbarPosition(place, measure(), win);
    setShown((old) =>
      old !== null && samePoint(old.position, place) && samePoint(old.at, inside)
        ? old
        : { position: place, at: inside },
    );
  }, [orientation, scale, layoutKey, win, snapRequest, sizeTick, position.x, position.y, measure]);

  // Whether the last drag moved the pointer; read once.
  const consumeDragMoved = useCallback(() => {
    const moved = lastDragMoved.current;
    lastDragMoved.current = false;
    return moved;
  }, []);

  return {
    dragging,
    snapping,
    preview,
    startDrag,
    consumeDragMoved,
    windowSize: win,
    position: at,
  };
}
