// What every drawing tool is: a press that may start a gesture, which then
// takes the moves and the release. Each tool is one small file; the pointer
// handlers pick the active tool's row and keep the gesture it started.
import type { OverlayModel } from "../store/overlayStore";
import type { OverlayState, Point, TextEditorRecord, Tool } from "../store/overlayState";
import { colorPairOf } from "../store/settingsRules";
import type { TrailExpiry } from "./trailExpiry";

export interface ToolContext extends Pick<OverlayModel, "env" | "get" | "set" | "view"> {
  trails: TrailExpiry;
}

export interface Press {
  p: Point;
  state: OverlayState;
  // The text editor as it was before this press closed it.
  editor: TextEditorRecord | null;
}

export interface Gesture {
  // A move while the button is held.
  move(p: Point, state: OverlayState): void;
  // The release, wherever it happens.
  release(p: Point, state: OverlayState): void;
}

export interface PointerTool {
  // A press that did not land on the selection.
  press(ctx: ToolContext, press: Press): Gesture | null;
  // Whether hovering at `p` offers to move something (beyond the selection).
  hoverMoves(p: Point, state: OverlayState): boolean;
}

export const movesNothing = () => false;

export interface ColourFields {
  colorIndex: number;
  color: string;
  highlighterColor: string;
  widthIndex: number;
  rainbowColorDeg: number;
  rainbowSpeed: number;
}

// The colour and size a new record takes from the choices; a highlighter in
// the rainbow entry takes one of the six colours at random instead.
export function colourFields(ctx: ToolContext, state: OverlayState, tool: Tool): ColourFields {
  let colorIndex = state.activeColorIndex;
  if (tool === "highlighter" && colorIndex === 0) {
    colorIndex = 1 + Math.floor(ctx.env.random() * 6);
  }
  return {
    colorIndex,
    ...colorPairOf(ctx.view.view().palette, colorIndex),
    widthIndex: state.activeWidthIndex,
    rainbowColorDeg: state.rainbowColorDeg,
    rainbowSpeed: state.rainbowSettings.speed || 1,
  };
}

// The fields every stroked figure starts with, its kind among them.
export function strokedFields<K extends Tool>(
  ctx: ToolContext,
  state: OverlayState,
  type: K,
  points: [number, number][],
) {
  return {
    id: ctx.env.newId(),
    type,
    ...colourFields(ctx, state, type),
    strokeWidth: state.customWidth,
    points,
    ratio: 1,
  };
}

export function distance(a: readonly number[], p: Point): number {
  return Math.hypot((a[0] ?? 0) - p.x, (a[1] ?? 0) - p.y);
}
