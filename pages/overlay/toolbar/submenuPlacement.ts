// Where an open popover stands next to its button, in the toolbar's own
// (unscaled) coordinates: kept inside the window, its arrow on the button.
import type { Orientation } from "./toolbarModel";

export interface Rect {
  left: number;
  top: number;
  width: number;
  height: number;
}

export interface PopoverStyle {
  left?: number;
  top?: number;
  arrowOffset?: number;
  wheelArcRadius?: string;
  // Panel layout: the side of the popover its arrow sits on.
  arrowEdge?: "top" | "bottom";
}

export const VIEWPORT_MARGIN = 8;
export const PANEL_ANCHOR_GAP = 8;
export const WHEEL_GAP = 10;
const ARROW_INSET = 14;
const WHEEL_CENTRE_DEADBAND = 12;
export const WHEEL_RIGHT_RADII = "22px 120px 120px 22px";
export const WHEEL_LEFT_RADII = "120px 22px 22px 120px";

export interface PlacementInput {
  orientation: Orientation;
  toolbar: Rect; // on screen
  toolbarLayout: { width: number; height: number }; // unscaled
  anchor: Rect; // on screen
  popover: { width: number; height: number }; // unscaled
  scale: number;
  window: { width: number; height: number };
}

const clamp = (v: number, low: number, high: number) => Math.min(high, Math.max(low, v));

// Centres the popover on c along one axis, inside the window; the arrow keeps
// 14 px from the popover's ends.
function along(c: number, extent: number, start: number, windowExtent: number, s: number) {
  const low = (VIEWPORT_MARGIN - start) / s;
  const high = (windowExtent - VIEWPORT_MARGIN - start) / s - extent;
  const pos = high < low ? low : clamp(c - extent / 2, low, high);
  let arrow = c - pos;
  if (extent > 2 * ARROW_INSET) {
    arrow = clamp(arrow, ARROW_INSET, extent - ARROW_INSET);
  }
  return { pos, arrow };
}

export function placePopover(input: PlacementInput): PopoverStyle {
  const { toolbar: T, anchor: A, popover: P, scale: s, window: win } = input;
  if (input.orientation === "vertical") {
    const c = (A.top + A.height / 2 - T.top) / s;
    const { pos, arrow } = along(c, P.height, T.top, win.height, s);
    return { top: Math.round(pos), arrowOffset: Math.round(arrow) };
  }
  if (input.orientation === "wheel") {
    return placeWheelPopover(input);
  }
  const c = (A.left + A.width / 2 - T.left) / s;
  const { pos, arrow } = along(c, P.width, T.left, win.width, s);
  const style: PopoverStyle = { left: Math.round(pos), arrowOffset: Math.round(arrow) };
  if (input.orientation === "panel") {
    // Below its button, or above it when the window has no room below; the
    // arrow is on the side that faces the button either way.
    const below = A.top + A.height + (PANEL_ANCHOR_GAP + P.height) * s;
    if (below > win.height - VIEWPORT_MARGIN && A.top - (PANEL_ANCHOR_GAP + P.height) * s >= 0) {
      style.top = Math.round((A.top - T.top) / s - PANEL_ANCHOR_GAP - P.height);
      style.arrowEdge = "bottom";
    } else {
      style.top = Math.round((A.top + A.height - T.top) / s + PANEL_ANCHOR_GAP);
      style.arrowEdge = "top";
    }
  }
  return style;
}

function placeWheelPopover(input: PlacementInput): PopoverStyle {
  const { toolbar: T, anchor: A, popover: P, scale: s, window: win } = input;
  const W = input.toolbarLayout.width;
  const H = input.toolbarLayout.height;
  const r = Math.min(W, H) / 2;
  const ax = (A.left + A.width / 2 - T.left) / s;
  const ay = (A.top + A.height / 2 - T.top) / s;
  const d = ax - W / 2;
  const right =
    Math.abs(d) >= WHEEL_CENTRE_DEADBAND ? d >= 0 : win.width - (T.left + T.width) >= T.left;
  const lowTop = (VIEWPORT_MARGIN - T.top) / s;
  const highTop = (win.height - VIEWPORT_MARGIN - T.top) / s - P.height;
  const top = highTop < lowTop ? lowTop : clamp(ay - P.height / 2, lowTop, highTop);
  const spans = top <= H / 2 && top + P.height >= H / 2;
  const e = spans ? 0 : Math.min(Math.abs(top - H / 2), Math.abs(top + P.height - H / 2));
  const halfChord = Math.sqrt(Math.max(0, r * r - e * e));
  const wanted = right ? W / 2 + halfChord + WHEEL_GAP : W / 2 - halfChord - WHEEL_GAP - P.width;
  const lowLeft = (VIEWPORT_MARGIN - T.left) / s;
  const highLeft = (win.width - VIEWPORT_MARGIN - T.left) / s - P.width;
  const left = highLeft < lowLeft ? lowLeft : clamp(wanted, lowLeft, highLeft);
  return {
    left: Math.round(left),
    top: Math.round(top),
    wheelArcRadius: right ? WHEEL_RIGHT_RADII : WHEEL_LEFT_RADII,
  };
}

export function sameStyle(a: PopoverStyle | undefined, b: PopoverStyle): boolean {
  return (
    a !== undefined &&
    a.left === b.left &&
    a.top === b.top &&
    a.arrowOffset === b.arrowOffset &&
    a.wheelArcRadius === b.wheelArcRadius &&
    a.arrowEdge === b.arrowEdge
  );
}

// The stroke panel lines up with the button that opened it.
export function strokeSubmenuTop(
  button: { top: number } | undefined,
  toolbar: { top: number } | undefined,
  scale: number,
): number {
  if (button === undefined || toolbar === undefined) {
    return 0;
  }
  return Math.max(0, (button.top - toolbar.top) / scale - 6);
}
