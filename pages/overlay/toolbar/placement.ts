// Where the toolbar may stand: the window margins, the screen's work area,
// the nearest edge and the snapped place against it. Pure geometry.
import type { Orientation } from "./toolbarModel";

export interface Point {
  x: number;
  y: number;
}

export interface Size {
  width: number;
  height: number;
}

export interface WorkArea {
  left: number;
  top: number;
  right: number;
  bottom: number;
  width: number;
  height: number;
}

export type Edge = "left" | "right" | "top" | "bottom";

export const WINDOW_MARGIN = 5;
export const SOFT_EDGE = 15;
export const MAGNETIC_MARGIN = 8;
export const DRAG_THRESHOLD = 2;
export const SNAP_MS = 500;

export interface ScreenLike {
  availLeft?: unknown;
  availTop?: unknown;
  availWidth?: unknown;
  availHeight?: unknown;
}

const clamp = (v: number, low: number, high: number) => Math.min(high, Math.max(low, v));
const numberOr = (v: unknown, fallback: number) =>
  typeof v === "number" && Number.isFinite(v) ? v : fallback;

// The screen without its panels, in window pixels, cut to the window.
export function computeWorkArea(
  width: number,
  height: number,
  screen: ScreenLike | undefined,
  screenX: unknown,
  screenY: unknown,
): WorkArea {
  const availWidth = screen?.availWidth;
  const availHeight = screen?.availHeight;
  if (
    screen === undefined ||
    typeof availWidth !== "number" ||
    typeof availHeight !== "number" ||
    !(availWidth > 0) ||
    !(availHeight > 0)
  ) {
    return { left: 0, top: 0, right: width, bottom: height, width, height };
  }
  const availLeft = numberOr(screen.availLeft, 0);
  const availTop = numberOr(screen.availTop, 0);
  const sx = numberOr(screenX, 0);
  const sy = numberOr(screenY, 0);
  const left = clamp(availLeft - sx, 0, width);
  const top = clamp(availTop - sy, 0, height);
  const right = clamp(availLeft + availWidth - sx, left, width);
  const bottom = clamp(availTop + availHeight - sy, top, height);
  return { left, top, right, bottom, width: right - left, height: bottom - top };
}

// The gaps as fractions of the work area; ties go left, right, top, bottom.
export function findNearestEdge(position: Point, size: Size, area: WorkArea): Edge {
  const w = Math.max(1, area.width);
  const h = Math.max(1, area.height);
  const gaps: [Edge, number][] = [
    ["left", Math.max(0, position.x - area.left) / w],
    ["right", Math.max(0, area.right - (position.x + size.width)) / w],
    ["top", Math.max(0, position.y - area.top) / h],
    ["bottom", Math.max(0, area.bottom - (position.y + size.height)) / h],
  ];
  let best: [Edge, number] = ["left", Infinity];
  for (const gap of gaps) {
    if (gap[1] < best[1]) {
      best = gap;
    }
  }
  return best[0];
}

export function orientationForEdge(edge: Edge, current: Orientation): Orientation {
  if (current === "panel" || current === "wheel") {
    return current;
  }
  return edge === "left" || edge === "right" ? "vertical" : "horizontal";
}

export function snapPositionToEdge(
  edge: Edge,
  position: Point,
  size: Size,
  area: WorkArea,
  margin = MAGNETIC_MARGIN,
): Point {
  const minX = area.left + margin;
  const maxX = Math.max(minX, area.right - margin - size.width);
  const minY = area.top + margin;
  const maxY = Math.max(minY, area.bottom - margin - size.height);
  const x = { left: minX, right: maxX, top: clamp(position.x, minX, maxX) };
  const y = { top: minY, bottom: maxY, left: clamp(position.y, minY, maxY) };
  const point =
    edge === "left" || edge === "right" ? { x: x[edge], y: y.left } : { x: x.top, y: y[edge] };
  return { x: Math.round(point.x), y: Math.round(point.y) };
}

// A stored position that is not a pair of numbers starts at the margin.
export function finitePosition(position: Partial<Point> | null | undefined): Point {
  const axis = (v: unknown) => (typeof v === "number" && Number.isFinite(v) ? v : WINDOW_MARGIN);
  return { x: axis(position?.x), y: axis(position?.y) };
}

// Inside the window with 5 px to spare; too big a toolbar keeps its top left.
export function clampToolbarPosition(position: Point, size: Size, window: Size): Point {
  const maxX = Math.max(WINDOW_MARGIN, window.width - WINDOW_MARGIN - size.width);
  const maxY = Math.max(WINDOW_MARGIN, window.height - WINDOW_MARGIN - size.height);
  return {
    x: clamp(position.x, WINDOW_MARGIN, maxX),
    y: clamp(position.y, WINDOW_MARGIN, maxY),
  };
}

// Without the magnetic border a toolbar dropped near an edge sits on its margin.
export function softEdgePosition(candidate: Point, size: Size, window: Size): Point {
  const near = SOFT_EDGE + WINDOW_MARGIN;
  const axis = (v: number, extent: number, limit: number) => {
    if (v < near) {
      return WINDOW_MARGIN;
    }
    return v + extent > limit - near ? limit - WINDOW_MARGIN - extent : v;
  };
  return {
    x: axis(candidate.x, size.width, window.width),
    y: axis(candidate.y, size.height, window.height),
  };
}

// Half the toolbar's width, estimated per layout, decides its side.
export function halfWidthEstimate(
  orientation: Orientation,
  fluent: boolean,
  wheelCollapsed: boolean,
): number {
  if (orientation === "wheel") {
    return wheelCollapsed ? 28 : 148;
  }
  return fluent ? 50 : 24;
}

// Which sides the submenus open on.
export function placementClasses(
  position: Point,
  window: Size,
  orientation: Orientation,
  halfWidth: number,
): string[] {
  const classes = [position.y < window.height / 2 ? "pos-top" : "pos-bottom"];
  if (orientation === "vertical" || orientation === "wheel") {
    classes.push(position.x + halfWidth < window.width / 2 ? "pos-left" : "pos-right");
  }
  return classes;
}

export function swapSize(size: Size): Size {
  return { width: size.height, height: size.width };
}
