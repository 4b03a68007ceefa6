// The cached renderer against full redraws over a scripted session, and what
// each frame redraws, skips and reports.
import { afterAll, beforeAll, describe, expect, inject, it } from "vitest";
import { openEnginePage, type EnginePage } from "./harness/enginePage";

let engine: EnginePage;
beforeAll(async () => {
  engine = await openEnginePage(inject("engineBundle"));
});
afterAll(async () => {
  await engine?.close();
});

// A frozen-layer lag of 2 makes undos go through the restore path often.
describe.each([
  [1, 7, undefined],
  [2, 11, undefined],
  [1, 23, 2],
  [2, 5, 2],
])(
  "a session of 200 mixed operations at device pixel ratio %d (seed %d, lag %s)",
  (dpr, seed, lag) => {
    it("draws the same picture cached as fully redrawn after every step", async () => {
      const result = await engine.page.evaluate(
        ([ratio, s, l]) => window.engineTest.runSession(s, 200, ratio, l),
        [dpr, seed, lag] as const,
      );
      expect(result.mismatches).toEqual([]);
      expect(result.huesCached).toEqual(result.huesFull);
      expect(result.huesLayered).toEqual(result.huesFull);
      expect(result.errors).toBe(0);
      expect(result.paintedAtEnd).toBeGreaterThan(0);
      // Two stacked canvases: each equals its full redraw exactly (the
      // mismatches above); seen together, only antialiased pixels where an
      // edge crosses a tile border differ from the one-canvas picture.
      expect(result.composedDiffering).toBeLessThan(result.canvasPixels * 0.01);
      // Every kind of operation took part, and the layer was both appended to
      // and rebuilt.
      expect(Object.keys(result.ops).sort()).toEqual(
        [
          "add",
          "age trails",
          "bring to front",
          "clear",
          "custom colour",
          "deselect",
          "draw",
          "erase",
          "finish",
          "laser",
          "move",
          "paste",
          "recolour",
          "redo",
          "resize",
          "select",
          "undo",
        ].sort(),
      );
      expect(result.cachedStats.layerRebuilds).toBeGreaterThan(0);
      expect(result.cachedStats.layerFigures).toBeGreaterThan(result.cachedStats.layerRebuilds);
      if (lag !== undefined) {
        expect(result.cachedStats.layerRestores).toBeGreaterThan(0);
      }
    });
  },
);

describe.each([1, 2])("gestures on two stacked canvases at device pixel ratio %d", (dpr) => {
  it("equal a full redraw after every move and repaint only the tail of a stroke", async () => {
    const r = await engine.page.evaluate((ratio) => window.engineTest.layeredScript(ratio), dpr);
    expect(r.steps).toBeGreaterThan(200);
    // Near the end of the 100-point highlighter the engine antialiases a few
    // edge pixels of the untouched part of the stroke differently (it picks
    // its method for the whole path); nothing else may differ.
    for (const m of r.mismatches) {
      expect(m, JSON.stringify(m)).toMatchObject({ op: "highlighter", what: "live" });
      expect(m.maxDiff).toBeLessThanOrEqual(16);
      expect(m.differing).toBeLessThanOrEqual(32);
    }
    expect(r.errors).toBe(0);
    expect(r.hues.layered).toEqual(r.hues.full);
    expect(r.composedDiffering).toBeLessThan(r.canvasPixels * 0.01);
    // The committed canvas is not touched while the stroke grows.
    expect(r.committedWorkDuringStroke).toBe(0);
    // Each move of a 100-point stroke repaints a few 128-px tiles (its tail
    // is twice as many device pixels at ratio 2), not the whole stroke.
    for (const pixels of r.movePixels) {
      expect(pixels).toBeGreaterThan(0);
      expect(pixels).toBeLessThanOrEqual(4 * dpr * 128 * 128);
    }
  });
});

// What the handlers change in place must reach the cached picture: a nudge
// that left the figure's revision alone was once drawn where it had been.
describe.each([
  ["nudge", 1],
  ["fill, drag, undo, redo", 2],
])("the gestures %s at device pixel ratio %d", (script, dpr) => {
  it("draw the same picture cached as fully redrawn after every step", async () => {
    const steps = await engine.page.evaluate(
      ([name, ratio]) => window.engineTest.gestureScript(name, ratio),
      [script, dpr] as const,
    );
    for (const step of steps) {
      expect(step.paintedA > 0, step.step).toBe(step.figures > 0);
      expect(step.differing, `${step.step}: ${JSON.stringify(step.box)}`).toBe(0);
    }
  });
});

describe("what a frame redraws", () => {
  it("leaves the committed layer alone while the live stroke changes at pointer rate", async () => {
    const r = await engine.page.evaluate(() => window.engineTest.liveStroke());
    // The new stroke: the previous last figure joins the layer by one append.
    expect(r.afterAdd.layerRebuilds).toBe(r.afterCommitted.layerRebuilds);
    expect(r.afterAdd.layerFigures).toBe(r.afterCommitted.layerFigures + 1);
    // Twenty pointer moves: twenty frames, one outline each, no layer work.
    expect(r.afterMoves.frames - r.afterAdd.frames).toBe(20);
    expect(r.afterMoves.preparedFigures - r.afterAdd.preparedFigures).toBe(20);
    expect(r.afterMoves.layerRebuilds).toBe(r.afterAdd.layerRebuilds);
    expect(r.afterMoves.layerFigures).toBe(r.afterAdd.layerFigures);
    // Three moves within one frame are drawn once.
    expect(r.framesRun).toBe(1);
    expect(r.afterBurst.frames).toBe(r.afterMoves.frames + 1);
    // The next stroke appends the finished one; an undo rebuilds once.
    expect(r.afterNext.layerRebuilds).toBe(r.afterBurst.layerRebuilds);
    expect(r.afterNext.layerFigures).toBe(r.afterBurst.layerFigures + 1);
    expect(r.afterUndo.layerRebuilds).toBe(r.afterNext.layerRebuilds + 1);
  });

  it("takes back the newest of many figures by restoring the frozen layer, not repainting all", async () => {
    const { before, after } = await engine.page.evaluate(() => window.engineTest.undoRestores());
    // 149 committed figures; the frozen layer trails by 32 to 64 of them.
    expect(before.layerRebuilds).toBe(0);
    expect(after.layerRebuilds).toBe(0);
    expect(after.layerRestores).toBe(before.layerRestores + 1);
    expect(after.layerFigures - before.layerFigures).toBeLessThanOrEqual(64);
  });

  it("rebuilds the layer once when a figure in the middle is selected, not while it is dragged", async () => {
    const r = await engine.page.evaluate(() => window.engineTest.dragSelected());
    expect(r.afterDrag.layerRebuilds).toBe(r.afterSelect.layerRebuilds);
    expect(r.afterDrag.layerFigures).toBe(r.afterSelect.layerFigures);
    expect(r.afterDrag.frames - r.afterSelect.frames).toBe(10);
    expect(r.afterDrag.preparedFigures - r.afterSelect.preparedFigures).toBe(10);
  });

  it("keeps frames coming while trail points are ageing, and stops when they are gone", async () => {
    const r = await engine.page.evaluate(() => window.engineTest.trailFrames());
    // Points added at 0..400 ms live 2000 ms; frames at 500, 750, ... 2500 ms.
    expect(r.left).toEqual([5, 5, 5, 5, 5, 5, 4, 2, 0]);
    expect(r.pending).toBe(0);
  });
});

describe("the screen-sized canvases", () => {
  it("are drawn on only while they have something to show, and emptied when left with nothing", async () => {
    const r = await engine.page.evaluate(() => window.engineTest.canvasUse());
    // Nothing drawn yet: no canvas gets a bitmap, no layer is made.
    expect(r.atStart).toEqual({ live: false, committed: false, layers: 0 });
    // The figure being drawn lives on the drawing canvas alone.
    expect(r.firstStroke).toEqual({ live: true, committed: false, layers: 0 });
    // Committed figures: the committed canvas; the frozen layer only once it
    // trails the working one (more than twice the lag of 32 figures).
    expect(r.fewFigures).toEqual({ live: true, committed: true, layers: 0 });
    expect(r.manyFigures).toEqual({ live: true, committed: true, layers: 1 });
    // A clear empties both canvases and keeps the frozen layer's bitmap for
    // the next figures: one layer in all, restored from without a trace of
    // the figures before the clear.
    expect(r.cleared).toEqual({ live: false, committed: false, layers: 1 });
    expect(r.afterClear).toEqual({ layersMade: 1, restored: 1, differing: 0 });
    // A laser trail takes the drawing canvas while it shows, and gives it back.
    expect(r.laserShown.live).toBe(true);
    expect(r.laserGone).toEqual({ live: false, committed: false, layers: 1 });
    expect(r.picture).toEqual([0, 0, 0, 0]);
    // Every changed tile is painted on one kept tile-sized bitmap.
    expect(r.tiles).toEqual([[128, 128]]);
  });
});

describe("the drawing canvas", () => {
  it("is only cleared and copied into, one tile at a time, whatever the frame paints", async () => {
    const r = await engine.page.evaluate(() => window.engineTest.liveCanvasDraws());
    // A stroke growing and dragged with its selection marks, a laser and an
    // eraser trail: nothing is filled, stroked or copied across tiles.
    expect(r.wide).toEqual([]);
    expect(Object.keys(r.byName).sort()).toEqual(["clearRect", "drawImage"]);
  });
});

describe("failures and colours", () => {
  it("skips a record that throws, reports it once, and paints the rest in their own colours", async () => {
    const r = await engine.page.evaluate(() => window.engineTest.failures());
    expect(r.errors).toEqual(["Error: a broken record"]);
    expect(r.red).toEqual([255, 41, 86, 255]);
    expect(r.broken).toEqual([0, 0, 0, 0]);
    // Not a colour: the palette's green, not the red drawn before it.
    expect(r.badColor).toEqual([43, 251, 0, 255]);
    expect(r.shortHex).toEqual([255, 255, 255, 255]);
    expect(r.badIndex).toEqual([0, 0, 0, 255]);
  });
});

describe("sizing", () => {
  it("skips an unchanged device size and redraws a new ratio at the same page coordinates", async () => {
    const r = await engine.page.evaluate(() => window.engineTest.sizing());
    expect(r.same).toBe(false);
    expect(r.framesUnchanged).toBe(true);
    expect(r.changed).toBe(true);
    expect(r.size).toEqual([400, 200, "200px", "100px"]);
    expect(r.pixelRatio).toBe(2);
    expect(r.atOne).toEqual([0, 187, 251, 255]);
    expect(r.atTwo).toEqual([0, 187, 251, 255]);
    expect(r.offLine).toEqual([0, 0, 0, 0]);
  });
});

describe("the reported rainbow hue", () => {
  it("is where each rainbow record ended, once per change", async () => {
    const { hues } = await engine.page.evaluate(() => window.engineTest.rainbowHues());
    // Smoothed strokes of 48 + 50 px at 0.03 degrees per px; the second starts
    // where the first ended; the rectangle adds 30 × speed 2 to 300.
    expect(hues).toHaveLength(3);
    expect(hues[0]).toBeCloseTo(10 + 98 * 0.03, 9);
    expect(hues[1]).toBeCloseTo(hues[0]! + 98 * 0.03, 9);
    expect(hues[2]).toBe(360);
  });
});
