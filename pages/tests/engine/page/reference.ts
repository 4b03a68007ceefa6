// Reference drawings written straight from the drawing rules with plain
// Canvas 2D calls, the freehand generator and lazy-brush. They share no code
// with the renderer, so a rule the renderer gets wrong shows up as a
// difference in pixels.
import { LazyBrush } from "lazy-brush";
import getStroke from "perfect-freehand";

export type P = [number, number];
export type Ctx = CanvasRenderingContext2D;

export const SELECTION = "#34D399";

export function hsl(hue: number): string {
  return `hsl(${((hue % 360) + 360) % 360}, 70%, 60%)`;
}

export function freehand(points: P[], options: Parameters<typeof getStroke>[1]): Path2D {
  const outline = getStroke(points, options);
  const path = new Path2D();
  if (outline.length === 0) {
    return path;
  }
  path.moveTo(outline[0]![0]!, outline[0]![1]!);
  for (let i = 0; i < outline.length; i++) {
    const [x, y] = outline[i]!;
    const [nx, ny] = outline[(i + 1) % outline.length]!;
    path.quadraticCurveTo(x!, y!, (x! + nx!) / 2, (y! + ny!) / 2);
  }
  path.closePath();
  return path;
}

export const TRAIL = { simulatePressure: false, start: { taper: true, cap: true } };

export function whiteShadow(ctx: Ctx, dpr: number): void {
  ctx.shadowColor = "rgba(0, 0, 0, 0.5)";
  ctx.shadowBlur = 3 * dpr;
  ctx.shadowOffsetX = dpr;
  ctx.shadowOffsetY = dpr;
}

// [hue change, gradient] of a linear rainbow between two points.
export function linearRainbow(
  ctx: Ctx,
  a: P,
  b: P,
  hue: number,
  step: number,
): [number, CanvasGradient] {
  const change = Math.hypot(b[0] - a[0], b[1] - a[1]) * step;
  const n = Math.round(change);
  const colors = [];
  for (let u = 0; u <= n; u++) {
    colors.push(hsl(hue + u));
  }
  if (n === 0) {
    colors.push(hsl(hue));
  }
  const gradient = ctx.createLinearGradient(a[0], a[1], b[0], b[1]);
  colors.forEach((color, i) => gradient.addColorStop(i / (colors.length - 1), color));
  return [change, gradient];
}

export function conicRainbow(ctx: Ctx, a: P, b: P, hue: number, speed: number): CanvasGradient {
  const gradient = ctx.createConicGradient(
    (hue * Math.PI) / 180,
    (a[0] + b[0]) / 2,
    (a[1] + b[1]) / 2,
  );
  for (let k = 0; k <= 6; k++) {
    gradient.addColorStop(k / 6, hsl(hue + k * 60 * speed));
  }
  return gradient;
}

export function strokeSegment(ctx: Ctx, a: P, b: P): void {
  ctx.beginPath();
  ctx.moveTo(a[0], a[1]);
  ctx.lineTo(b[0], b[1]);
  ctx.stroke();
}

export function roundedRect(a: P, b: P): Path2D {
  const x = Math.min(a[0], b[0]);
  const y = Math.min(a[1], b[1]);
  const w = Math.abs(a[0] - b[0]);
  const h = Math.abs(a[1] - b[1]);
  const r = w > 20 && h > 20 ? 10 : 0;
  const path = new Path2D();
  path.moveTo(x + r, y);
  path.lineTo(x + w - r, y);
  path.arc(x + w - r, y + r, r, -Math.PI / 2, 0);
  path.lineTo(x + w, y + h - r);
  path.arc(x + w - r, y + h - r, r, 0, Math.PI / 2);
  path.lineTo(x + r, y + h);
  path.arc(x + r, y + h - r, r, Math.PI / 2, Math.PI);
  path.lineTo(x, y + r);
  path.arc(x + r, y + r, r, Math.PI, (3 * Math.PI) / 2);
  path.closePath();
  return path;
}

export function ellipse(a: P, b: P): Path2D {
  const path = new Path2D();
  const cx = (a[0] + b[0]) / 2;
  const cy = (a[1] + b[1]) / 2;
  const rx = Math.abs(a[0] - b[0]) / 2;
  path.moveTo(cx + rx, cy);
  path.ellipse(cx, cy, rx, Math.abs(a[1] - b[1]) / 2, 0, 0, 2 * Math.PI);
  path.closePath();
  return path;
}

export function roundStroke(ctx: Ctx, width: number, dash: number[] = []): void {
  ctx.lineWidth = width;
  ctx.lineCap = "round";
  ctx.lineJoin = "round";
  ctx.setLineDash(dash);
}

export function dot(ctx: Ctx, [x, y]: P): void {
  for (const [r, color] of [
    [9, "#DDD"],
    [8, "#FFF"],
    [6, SELECTION],
  ] as const) {
    ctx.fillStyle = color;
    ctx.beginPath();
    ctx.arc(x, y, r, 0, 2 * Math.PI);
    ctx.fill();
  }
}

export function selectionBox(ctx: Ctx, x: number, y: number, w: number, h: number): void {
  ctx.lineWidth = 1;
  ctx.setLineDash([]);
  ctx.strokeStyle = SELECTION;
  ctx.strokeRect(x, y, w, h);
  dot(ctx, [x, y]);
  dot(ctx, [x + w, y]);
  dot(ctx, [x + w, y + h]);
  dot(ctx, [x, y + h]);
}

// The brush of the rainbow pen: radius min(width / 2, 6).
export function lazyPoints(points: P[], width: number): P[] {
  const [x, y] = points[0]!;
  const brush = new LazyBrush({ radius: Math.min(width / 2, 6), initialPoint: { x, y } });
  const out: P[] = [[x, y]];
  for (const [px, py] of points.slice(1)) {
    brush.update({ x: px, y: py });
    if (brush.brushHasMoved()) {
      const b = brush.getBrushCoordinates();
      out.push([b.x, b.y]);
    }
  }
  return out;
}
