// One Shift+wheel notch: which size it changes and the next value.

import { FIGURE_DEFAULTS, FONT_SIZE_BOUNDS, wheelSizeOf, type SizeTarget } from "./engineApi";
import { DEFAULT_MAX_STROKE_WIDTH } from "./settingsRules";

export interface SizeStep {
  nextValue: number;
  unit: "px" | "pt";
  label: string;
}

// Up (delta below 0, wheel turned away from the user) is +1; a horizontal
// wheel counts when there is no vertical movement.
export function wheelStepDirection(event: { deltaY?: number; deltaX?: number }): -1 | 0 | 1 {
  const vertical = event.deltaY ?? 0;
  const delta = vertical !== 0 && !Number.isNaN(vertical) ? vertical : (event.deltaX ?? 0);
  if (delta < 0) {
    return 1;
  }
  if (delta > 0) {
    return -1;
  }
  return 0;
}

export function resolveSizeTarget(input: {
  activeTool: string;
  activeFigure?: { type: string } | null;
}): SizeTarget | null {
  if (input.activeTool === "select") {
    if (!input.activeFigure) {
      return null;
    }
    return wheelSizeOf(input.activeFigure.type) ?? "stroke";
  }
  // A drawing tool is named by the kind it draws.
  return wheelSizeOf(input.activeTool) ?? null;
}

const FONT_SIZE_MIN = FONT_SIZE_BOUNDS.min;
const FONT_SIZE_MAX = FONT_SIZE_BOUNDS.max;
const FONT_SIZE_FALLBACK = FIGURE_DEFAULTS.text.fontSize;
const STROKE_MIN = 1;
const STROKE_MAX = DEFAULT_MAX_STROKE_WIDTH;
const STROKE_FALLBACK = 12;

function finiteOr(value: unknown, fallback: number): number {
  return typeof value === "number" && Number.isFinite(value) ? value : fallback;
}

// Rounded (halves upwards) and held within [low, high]; a value that is not a
// number gives the fallback.
function normalise(value: unknown, low: number, high: number, fallback: number): number {
  if (typeof value !== "number" || Number.isNaN(value)) {
    return fallback;
  }
  return Math.min(high, Math.max(low, Math.round(value)));
}

export interface SizeStepInput {
  target: SizeTarget | null | undefined;
  direction: number;
  currentStrokeWidth?: unknown;
  currentFontSize?: unknown;
  minStrokeWidth?: number;
  maxStrokeWidth?: number;
  minFontSize?: number;
  maxFontSize?: number;
}

export function computeSizeStep(input: SizeStepInput): SizeStep | null {
  const direction = Math.sign(finiteOr(input.direction, 0));
  if (!input.target || direction === 0) {
    return null;
  }
  if (input.target === "text") {
    const low = finiteOr(input.minFontSize, FONT_SIZE_MIN);
    const high = finiteOr(input.maxFontSize, FONT_SIZE_MAX);
    const current = normalise(input.currentFontSize, low, high, FONT_SIZE_FALLBACK);
    const nextValue = normalise(current + direction, low, high, current);
    return { nextValue, unit: "pt", label: `${nextValue} pt` };
  }
  const low = finiteOr(input.minStrokeWidth, STROKE_MIN);
  const high = finiteOr(input.maxStrokeWidth, STROKE_MAX);
  const current = normalise(input.currentStrokeWidth, low, high, STROKE_FALLBACK);
  const nextValue = normalise(current + direction, low, high, current);
  return { nextValue, unit: "px", label: `${nextValue} px` };
}
