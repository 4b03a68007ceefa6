// Where each record paints, so that a frame can clear and repaint only the
// part of the live canvas that changed. Extents are generous on purpose: a
// too-large rectangle costs a few pixels, a too-small one leaves a trace.
import { selectionMarks, textScale, type Vec2 } from "../geometry";
import {
  fontOf,
  fontSizeOf,
  isWhiteIndex,
  TEXT_LINE_HEIGHT,
  widthPreset,
  type EraserTrail,
  type Figure,
  type LaserTrail,
} from "../model";
import { LASER_SHADOW_BLUR, WHITE_SHADOW_BLUR, WHITE_SHADOW_OFFSET } from "./colors";
import {
  lineWidthOf,
  textYOffset,
  type Ctx,
  type Prepared,
  type RainbowSegment,
} from "./drawFigure";

// A box in page pixels, with a margin in device pixels (shadows are sized in
// device pixels).
export interface Extent {
  x0: number;
  y0: number;
  x1: number;
  y1: number;
  margin: number;
}

// A rectangle of device pixels.
export interface DeviceRect {
  x: number;
  y: number;
  w: number;
  h: number;
}

// Antialiasing reaches one device pixel past a shape's edge; two keep a
// rounding on either side harmless.
const EDGE = 2;
// A blur fades out within about 1.5 × its size; twice is safe.
const blurReach = (blur: number, dpr: number) => Math.ceil(2 * blur * dpr);
const WHITE_REACH = (dpr: number) =>
  blurReach(WHITE_SHADOW_BLUR, dpr) + Math.ceil(WHITE_SHADOW_OFFSET * dpr);

// Head sizes of every arrow head stay within 15 + 2.2 × width of its tip.
const arrowReach = (width: number) => 20 + 3 * width;

export function extentOf(points: readonly (readonly number[])[], grow = 0): Extent | null {
  let x0 = Infinity;
  let y0 = Infinity;
  let x1 = -Infinity;
  let y1 = -Infinity;
  for (const [x = NaN, y = NaN] of points) {
    if (!Number.isFinite(x) || !Number.isFinite(y)) {
      throw new Error("a point that is not a number");
    }
    x0 = Math.min(x0, x);
    y0 = Math.min(y0, y);
    x1 = Math.max(x1, x);
    y1 = Math.max(y1, y);
  }
  if (x0 > x1) {
    return null;
  }
  return { x0: x0 - grow, y0: y0 - grow, x1: x1 + grow, y1: y1 + grow, margin: EDGE };
}

export function unionExtent(a: Extent | null, b: Extent | null): Extent | null {
  if (a === null) return b;
  if (b === null) return a;
  return {
    x0: Math.min(a.x0, b.x0),
    y0: Math.min(a.y0, b.y0),
    x1: Math.max(a.x1, b.x1),
    y1: Math.max(a.y1, b.y1),
    margin: Math.max(a.margin, b.margin),
  };
}

function withMargin(extent: Extent | null, margin: number): Extent | null {
  return extent === null ? null : { ...extent, margin: Math.max(extent.margin, margin) };
}

function segmentsExtent(segments: readonly RainbowSegment[], width: number): Extent | null {
  let extent: Extent | null = null;
  for (const { from, to } of segments) {
    extent = unionExtent(extent, extentOf([from, to], width / 2));
  }
  return extent;
}

function textExtent(ctx: Ctx, figure: Extract<Figure, { type: "text" }>, dpr: number) {
  const origin = figure.points[0];
  if (origin === undefined) {
    return null;
  }
  const size = fontSizeOf(figure.fontSize, figure.widthIndex);
  const scale = textScale(figure);
  const lines = (typeof figure.text === "string" ? figure.text : "").split("\n");
  ctx.save();
  ctx.font = fontOf(figure, figure.widthIndex);
  const width = Math.max(0, ...lines.map((line) => ctx.measureText(line).width));
  ctx.restore();
  const height = lines.length * size * TEXT_LINE_HEIGHT + Math.abs(textYOffset(figure, dpr));
  // One em around the measured box holds italic overhangs and decorations.
  const em = size;
  return extentOf(
    [
      [origin[0] - em * scale, origin[1] - em * scale],
      [origin[0] + (width + em) * scale, origin[1] + (height + em) * scale],
    ],
    0,
  );
}

// Everything a figure paints (its shadow included), or null when it paints
// nothing. Throws for a record it cannot read.
export function figureExtent(
  figure: Figure,
  prepared: Prepared,
  ctx: Ctx,
  dpr: number,
): Extent | null {
  const shadow = isWhiteIndex(figure.colorIndex) ? WHITE_REACH(dpr) : 0;
  switch (prepared.kind) {
    case "fill":
      return withMargin(extentOf(prepared.outline), shadow);
    case "rainbowPen":
      return segmentsExtent(prepared.segments, prepared.width);
    case "stroke":
      return withMargin(extentOf([prepared.start, prepared.end], lineWidthOf(figure) / 2), shadow);
    case "arrow":
      return extentOf([prepared.start, prepared.end], arrowReach(lineWidthOf(figure)));
    case "text":
      return figure.type === "text" ? withMargin(textExtent(ctx, figure, dpr), shadow) : null;
    case "none":
      return null;
  }
}

// The selection marks of a figure: the box, the handle dots and the
// highlight line drawn over a line, rectangle or oval.
export function selectionExtent(figure: Figure, prepared: Prepared): Extent | null {
  const marks = selectionMarks(figure);
  let extent: Extent | null = null;
  if (marks.box !== null) {
    const { x, y, width, height } = marks.box;
    extent = extentOf(
      [
        [x, y],
        [x + width, y + height],
      ],
      1,
    );
  }
  extent = unionExtent(extent, extentOf(marks.dots as Vec2[], 10));
  if (prepared.kind === "stroke") {
    extent = unionExtent(extent, extentOf([prepared.start, prepared.end], 2));
  }
  return extent;
}

export function laserExtent(trail: LaserTrail, dpr: number): Extent | null {
  const outer = widthPreset(trail.widthIndex).laser_width[1];
  return withMargin(extentOf(trail.points, outer), blurReach(LASER_SHADOW_BLUR, dpr));
}

export function eraserExtent(trail: EraserTrail): Extent | null {
  return extentOf(trail.points, widthPreset(trail.widthIndex).figure_size);
}

function samePoint(a: readonly number[] | undefined, b: readonly number[] | undefined): boolean {
  return a !== undefined && b !== undefined && a[0] === b[0] && a[1] === b[1];
}

// Vertices that a change of vertices [from, to) of a closed outline moves:
// each one shapes the curves of its neighbours two either side, and the ends
// meet when the path closes.
function touched(outline: readonly number[][], from: number, to: number): number[][] {
  const last = outline.length - 1;
  const lo = from - 2;
  const hi = to + 1;
  const picked = outline.slice(Math.max(0, lo), Math.min(last, hi) + 1);
  if (lo < 0 || hi > last) {
    picked.push(...outline.slice(0, 2), ...outline.slice(Math.max(0, last - 1)));
  }
  return picked;
}

// Where the fill of one outline differs from the fill of the other: the
// curves between their first and last differing vertices. Outside the hull of
// those curves, the winding number (and so every pixel) is the same. Null
// when the outlines are equal.
export function changedOutlineExtent(
  before: readonly number[][],
  after: readonly number[][],
): Extent | null {
  const shorter = Math.min(before.length, after.length);
  let prefix = 0;
  while (prefix < shorter && samePoint(before[prefix], after[prefix])) {
    prefix += 1;
  }
  if (prefix === before.length && prefix === after.length) {
    return null;
  }
  let suffix = 0;
  while (
    prefix + suffix < shorter &&
    samePoint(before[before.length - 1 - suffix], after[after.length - 1 - suffix])
  ) {
    suffix += 1;
  }
  return unionExtent(
    extentOf(touched(before, prefix, before.length - suffix)),
    extentOf(touched(after, prefix, after.length - suffix)),
  );
}

function sameSegment(a: RainbowSegment | undefined, b: RainbowSegment | undefined): boolean {
  return (
    a !== undefined &&
    b !== undefined &&
    samePoint(a.from, b.from) &&
    samePoint(a.to, b.to) &&
    a.hue === b.hue &&
    a.change === b.change
  );
}

// Rainbow pen segments are painted in order; those after the common start
// are the only ones that differ.
export function changedSegmentsExtent(
  before: readonly RainbowSegment[],
  after: readonly RainbowSegment[],
  width: number,
): Extent | null {
  let prefix = 0;
  while (prefix < Math.min(before.length, after.length)) {
    if (!sameSegment(before[prefix], after[prefix])) break;
    prefix += 1;
  }
  if (prefix === before.length && prefix === after.length) {
    return null;
  }
  return unionExtent(
    segmentsExtent(before.slice(prefix), width),
    segmentsExtent(after.slice(prefix), width),
  );
}

// The device pixels an extent covers, cut to the canvas; null when none.
export function deviceRectOf(
  extent: Extent,
  dpr: number,
  width: number,
  height: number,
): DeviceRect | null {
  const x0 = Math.max(0, Math.floor(extent.x0 * dpr) - extent.margin);
  const y0 = Math.max(0, Math.floor(extent.y0 * dpr) - extent.margin);
  const x1 = Math.min(width, Math.ceil(extent.x1 * dpr) + extent.margin);
  const y1 = Math.min(height, Math.ceil(extent.y1 * dpr) + extent.margin);
  if (!(x1 > x0 && y1 > y0)) {
    return null;
  }
  return { x: x0, y: y0, w: x1 - x0, h: y1 - y0 };
}

export function intersects(a: DeviceRect, b: DeviceRect): boolean {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
