// The live canvas: the hot figure, the figures above it, the selection marks
// and the trails. A frame compares what it is to draw with what the last one
// drew and clears and repaints only the tiles where they differ: a record that
// came or went, changed, or (for a growing stroke) the part of its outline
// that moved. In each such tile every record that reaches it is painted whole,
// clipped to the tile, so no translucent ink is ever laid twice.
//
// The canvas is cut into fixed tiles, and a full repaint goes tile by tile
// too, so that a partial repaint gives exactly the pixels of a full one.
//
// A tile is painted on one kept tile-sized bitmap and copied into the canvas,
// never drawn through a clip on the canvas itself: the engine marks as changed
// the bounds of whatever is drawn on a canvas and ignores the clip, and
// without a compositor each change is sent to the window as a bitmap of that
// size. Filling a whole stroke's outline to repaint its tail sent the stroke's
// bounding box every frame; a copy of the tile sends the tile.
import type { Ctx } from "./drawFigure";
import {
  changedOutlineExtent,
  changedSegmentsExtent,
  deviceRectOf,
  intersects,
  type DeviceRect,
  type Extent,
} from "./extents";
import type { RainbowSegment } from "./drawFigure";
import type { LayerCanvas } from "./committedLayers";

export type LiveKind = "figure" | "selection" | "laser" | "eraser";

// What a record paints, in a form two frames can compare part by part.
export type LiveShape =
  | { kind: "outline"; style: string; outline: readonly number[][] }
  | { kind: "segments"; style: string; width: number; segments: readonly RainbowSegment[] };

// Two records with equal signatures paint the same pixels.
export interface Signature {
  key: string;
  points?: Float64Array;
}

export interface LiveItem {
  kind: LiveKind;
  record: object;
  signature: Signature;
  // Casts a shadow: painted whole on a bitmap of its own and copied into the
  // tiles, since a shadow under a clip loses the blur of what lies outside.
  shadowed: boolean;
  // Where it paints (page pixels); may throw for a record it cannot read.
  extent(): Extent | null;
  shape(): LiveShape | null;
  // Paints it on the target, in page pixels (the renderer isolates and
  // reports failures); answers the hue at which it ended, if it is a rainbow
  // record.
  // `clip`, in device pixels, is the tile being repainted, when there is one.
  paint(target: Ctx, clip?: DeviceRect): number | undefined;
}

interface Drawn {
  kind: LiveKind;
  record: object;
  signature: Signature;
  rect: DeviceRect | null;
  shape: LiveShape | null;
  shadowed: boolean;
  hue: number | undefined;
  // The shadowed record painted whole, placed at `rect`.
  bitmap: LayerCanvas | null;
}

export interface LiveFrame {
  // Hue at which the frame's last rainbow record ended (undefined: none).
  hue: number | undefined;
  // Device pixels cleared and repainted.
  repainted: number;
  // The rectangles repainted (tests and benchmarks look at them).
  rects: DeviceRect[];
}

// Tile size in device pixels: a growing stroke's tail touches one to four.
// Without a compositor a frame sends the window the bounds of the tiles it
// repainted; 64-px tiles sent less (0.42× the bytes per update) but moved the
// antialiasing of the edges that cross the new tile borders.
export const TILE = 128;

// The tiles that the rectangles reach, in reading order, cut to the canvas.
export function tilesOf(rects: readonly DeviceRect[], width: number, height: number): DeviceRect[] {
  const columns = Math.ceil(width / TILE);
  const picked = new Set<number>();
  for (const { x, y, w, h } of rects) {
    for (let ty = Math.floor(y / TILE); ty * TILE < y + h; ty++) {
      for (let tx = Math.floor(x / TILE); tx * TILE < x + w; tx++) {
        picked.add(ty * columns + tx);
      }
    }
  }
  return [...picked]
    .sort((a, b) => a - b)
    .map((index) => {
      const x = (index % columns) * TILE;
      const y = Math.floor(index / columns) * TILE;
      return { x, y, w: Math.min(TILE, width - x), h: Math.min(TILE, height - y) };
    });
}

function sameSignature(a: Signature, b: Signature): boolean {
  if (a.key !== b.key) return false;
  if (a.points === undefined || b.points === undefined) return a.points === b.points;
  if (a.points.length !== b.points.length) return false;
  for (let i = 0; i < a.points.length; i++) {
    if (a.points[i] !== b.points[i]) return false;
  }
  return true;
}

// The trail's points as they are now: trails change in place.
export function pointsSignature(key: string, points: readonly (readonly number[])[]): Signature {
  const flat = new Float64Array(points.length * 2);
  points.forEach(([x = NaN, y = NaN], i) => {
    flat[2 * i] = x;
    flat[2 * i + 1] = y;
  });
  return { key, points: flat };
}

function changedExtent(before: LiveShape, after: LiveShape): Extent | null | undefined {
  if (before.kind !== after.kind || before.style !== after.style) {
    return undefined;
  }
  if (before.kind === "outline" && after.kind === "outline") {
    return changedOutlineExtent(before.outline, after.outline);
  }
  if (before.kind === "segments" && after.kind === "segments" && before.width === after.width) {
    return changedSegmentsExtent(before.segments, after.segments, after.width);
  }
  return undefined;
}

export interface LiveLayer {
  // Draws the items; `key` changes whenever the whole canvas is stale (size,
  // pixel ratio, palette, fonts). `everything` repaints it all (full mode).
  draw(items: readonly LiveItem[], key: string, dpr: number, everything?: boolean): LiveFrame;
}

export function createLiveLayer(
  canvas: { width: number; height: number },
  ctx: Ctx,
  createBitmap: () => LayerCanvas,
  // The tile bitmap's maker (made once, at the first repaint, and kept).
  createTile: () => LayerCanvas = createBitmap,
): LiveLayer {
  let drawn: Drawn[] = [];
  let lastKey: string | null = null;
  let probe: LayerCanvas | null = null;
  let tile: { canvas: LayerCanvas; ctx: Ctx } | null | undefined;
  // The canvas is a screen-sized bitmap that the engine makes at the first
  // call that draws on it: it is not drawn on while it has nothing to show,
  // and emptied (its size assigned again) when it is left with nothing. The
  // engine keeps the bitmap of a canvas given its own size again, so the
  // next stroke draws on it without a new one being made.
  let holdsPixels = false;
  let size = "";

  const whole = (): DeviceRect => ({ x: 0, y: 0, w: canvas.width, h: canvas.height });

  function rectOf(item: LiveItem, dpr: number): DeviceRect | null {
    try {
      const extent = item.extent();
      return extent === null ? null : deviceRectOf(extent, dpr, canvas.width, canvas.height);
    } catch {
      // Unreadable: assume it may paint anywhere.
      return whole();
    }
  }

  function paintBitmap(
    item: LiveItem,
    entry: Drawn,
    rect: DeviceRect,
    dpr: number,
  ): LayerCanvas | null {
    const bitmap = createBitmap();
    bitmap.width = rect.w;
    bitmap.height = rect.h;
    const target = bitmap.getContext("2d");
    if (target === null) {
      return null;
    }
    target.setTransform(dpr, 0, 0, dpr, -rect.x, -rect.y);
    entry.hue = item.paint(target);
    return bitmap;
  }

  function shapeOf(item: LiveItem): LiveShape | null {
    try {
      return item.shape();
    } catch {
      return null;
    }
  }

  return {
    draw(items, key, dpr, everything = false) {
      // A new size leaves the canvas empty.
      const sizeNow = `${canvas.width}x${canvas.height}`;
      if (sizeNow !== size) {
        size = sizeNow;
        holdsPixels = false;
      }
      if (items.length === 0) {
        const rects = holdsPixels ? [whole()] : [];
        if (holdsPixels) {
          // eslint-disable-next-line no-self-assign -- assigning the size empties the canvas
          canvas.width = canvas.width;
          holdsPixels = false;
        }
        for (const old of drawn) {
          if (old.bitmap !== null) {
            old.bitmap.width = 0;
            old.bitmap.height = 0;
          }
        }
        drawn = [];
        lastKey = key;
        return { hue: undefined, repainted: rects.reduce((sum, r) => sum + r.w * r.h, 0), rects };
      }
      holdsPixels = true;
      const before = new Map<LiveKind, Map<object, Drawn>>();
      for (const entry of drawn) {
        let byRecord = before.get(entry.kind);
        if (byRecord === undefined) before.set(entry.kind, (byRecord = new Map()));
        byRecord.set(entry.record, entry);
      }
      const lookup = (kind: LiveKind, record: object) => before.get(kind)?.get(record);

      // A stale canvas keeps nothing from the last frame, not even extents.
      const stale = everything || key !== lastKey;
      let all = stale;
      const dirty: (DeviceRect | null)[] = [];
      const now: Drawn[] = [];
      const changed = new Set<Drawn>();
      const seen = new Map<LiveKind, Set<object>>();
      for (const item of items) {
        let ofKind = seen.get(item.kind);
        if (ofKind === undefined) seen.set(item.kind, (ofKind = new Set()));
        if (ofKind.has(item.record)) {
          // A record listed twice: no one-to-one comparison; repaint all.
          all = true;
        }
        ofKind.add(item.record);
        const old = stale ? undefined : lookup(item.kind, item.record);
        if (old !== undefined && sameSignature(old.signature, item.signature)) {
          now.push({ ...old });
          continue;
        }
        const entry: Drawn = {
          kind: item.kind,
          record: item.record,
          signature: item.signature,
          rect: rectOf(item, dpr),
          shape: shapeOf(item),
          shadowed: item.shadowed,
          hue: undefined,
          bitmap: null,
        };
        now.push(entry);
        changed.add(entry);
        if (all) continue;
        // Painted through a bitmap or not, a record's edges differ a little.
        const partial =
          old?.shape && entry.shape && old.shadowed === entry.shadowed
            ? changedExtent(old.shape, entry.shape)
            : undefined;
        if (partial === undefined) {
          dirty.push(old?.rect ?? null, entry.rect);
        } else if (partial !== null) {
          dirty.push(deviceRectOf(partial, dpr, canvas.width, canvas.height));
        }
      }
      const kept = (entry: Drawn) => seen.get(entry.kind)?.has(entry.record) === true;
      for (const old of drawn) {
        if (!kept(old)) dirty.push(old.rect);
      }
      // Records in both frames must keep their order, or overlaps change.
      const stayed = drawn.filter(kept);
      const stayedNow = now.filter((entry) => lookup(entry.kind, entry.record) !== undefined);
      if (
        stayed.length !== stayedNow.length ||
        stayed.some(
          (old, i) => old.kind !== stayedNow[i]?.kind || old.record !== stayedNow[i]?.record,
        )
      ) {
        all = true;
      }

      const rects = tilesOf(
        all ? [whole()] : dirty.filter((rect): rect is DeviceRect => rect !== null),
        canvas.width,
        canvas.height,
      );
      lastKey = key;

      // Shadowed records that changed are painted once, whole, on their own
      // bitmap; bitmaps of records that changed or left are given back.
      const reused = new Set(now.map((entry) => entry.bitmap));
      for (const old of drawn) {
        if (old.bitmap !== null && !reused.has(old.bitmap)) {
          old.bitmap.width = 0;
          old.bitmap.height = 0;
        }
      }
      items.forEach((item, i) => {
        const entry = now[i] as Drawn;
        if (item.shadowed && changed.has(entry) && entry.rect !== null) {
          entry.bitmap = paintBitmap(item, entry, entry.rect, dpr);
        }
      });

      const painted = new Set<Drawn>();
      // Paints the records that `paintIf` picks on `target`, whose transform
      // maps device pixels of the canvas to its own by taking `origin` off.
      const paintOn = (
        target: Ctx,
        origin: DeviceRect,
        rect: DeviceRect,
        paintIf: (entry: Drawn) => boolean,
      ) => {
        target.setTransform(dpr, 0, 0, dpr, -origin.x, -origin.y);
        items.forEach((item, i) => {
          const entry = now[i] as Drawn;
          if (!paintIf(entry)) {
            return;
          }
          if (entry.bitmap !== null && entry.rect !== null) {
            target.setTransform(1, 0, 0, 1, 0, 0);
            target.drawImage(
              entry.bitmap as CanvasImageSource,
              entry.rect.x - origin.x,
              entry.rect.y - origin.y,
            );
            target.setTransform(dpr, 0, 0, dpr, -origin.x, -origin.y);
          } else {
            entry.hue = item.paint(target, rect);
          }
          painted.add(entry);
        });
      };
      const pass = (rect: DeviceRect, paintIf: (entry: Drawn) => boolean) => {
        if (tile === undefined) {
          const made = createTile();
          made.width = TILE;
          made.height = TILE;
          const madeCtx = made.getContext("2d");
          tile = madeCtx === null ? null : { canvas: made, ctx: madeCtx };
        }
        ctx.save();
        ctx.setTransform(1, 0, 0, 1, 0, 0);
        ctx.clearRect(rect.x, rect.y, rect.w, rect.h);
        if (tile === null) {
          // No bitmap to be had: through a clip on the canvas itself.
          ctx.beginPath();
          ctx.rect(rect.x, rect.y, rect.w, rect.h);
          ctx.clip();
          paintOn(ctx, { x: 0, y: 0, w: 0, h: 0 }, rect, paintIf);
        } else {
          const t = tile.ctx;
          t.save();
          t.setTransform(1, 0, 0, 1, 0, 0);
          t.clearRect(0, 0, TILE, TILE);
          paintOn(t, rect, rect, paintIf);
          t.restore();
          t.beginPath();
          ctx.drawImage(
            tile.canvas as CanvasImageSource,
            0,
            0,
            rect.w,
            rect.h,
            rect.x,
            rect.y,
            rect.w,
            rect.h,
          );
        }
        ctx.restore();
        ctx.beginPath();
      };
      for (const rect of rects) {
        pass(rect, (entry) => entry.rect !== null && intersects(rect, entry.rect));
      }
      // A changed record that reached no tile still tells its hue: it is
      // painted where nobody looks.
      for (const [i, item] of items.entries()) {
        const entry = now[i] as Drawn;
        if (changed.has(entry) && !painted.has(entry) && entry.bitmap === null) {
          probe ??= createBitmap();
          probe.width = 1;
          probe.height = 1;
          const target = probe.getContext("2d");
          if (target !== null) {
            target.setTransform(dpr, 0, 0, dpr, 0, 0);
            entry.hue = item.paint(target);
          }
        }
      }
      drawn = now;
      let hue: number | undefined;
      for (const entry of now) {
        if (entry.hue !== undefined) hue = entry.hue;
      }
      return {
        hue,
        repainted: rects.reduce((sum, rect) => sum + rect.w * rect.h, 0),
        rects,
      };
    },
  };
}
