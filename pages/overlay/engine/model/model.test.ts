import { describe, expect, it } from "vitest";
import { WIDTH_TABLE, widthPreset } from "./constants";
import type { EraserTrail, LaserTrail } from "./figure";
import { FIGURE_DEFAULTS, figureOptionsOf, type FigureOptionsSource } from "./figureDefaults";
import { createIdAllocator } from "./ids";
import { fontOf, measureTextFigure, TEXT_PROBE, type MeasureContext } from "./measureText";
import { createTrailAger } from "./trailAging";

describe("createIdAllocator", () => {
  it("uses the clock, and never repeats or goes back when the clock does", () => {
    const times = [1000, 1000, 1000, 990, 1005, 1005.7];
    const ids = createIdAllocator(() => times.shift() ?? 0);
    expect(Array.from({ length: 6 }, () => ids.next())).toEqual([
      1000, 1001, 1002, 1003, 1005, 1006,
    ]);
  });
});

describe("widthPreset", () => {
  it.each([-1, 4, 1.5, NaN, undefined])("reads the medium row for index %o", (index) => {
    expect(widthPreset(index)).toBe(WIDTH_TABLE[2]);
  });
});

describe("createTrailAger", () => {
  const laser = (): LaserTrail => ({
    id: 1,
    type: "laser",
    colorIndex: 1,
    widthIndex: 1,
    points: [],
    rainbowColorDeg: 0,
  });
  const eraser = (): EraserTrail => ({ id: 2, type: "eraser", widthIndex: 1, points: [] });

  it("drops each point, oldest first, once its lifetime is over", () => {
    const ager = createTrailAger();
    const trail = laser();
    [0, 500, 1000].forEach((time, i) => {
      trail.points.push([i, i]);
      ager.pointAdded(trail, time);
    });
    expect(ager.expire([trail], 1999)).toBe(false);
    expect(ager.expire([trail], 2500)).toBe(true);
    expect(trail.points).toEqual([[2, 2]]);
    expect(ager.expire([trail], 3000)).toBe(true);
    expect(trail.points).toEqual([]);
  });

  it("gives eraser points 100 ms", () => {
    const ager = createTrailAger();
    const trail = eraser();
    trail.points.push([0, 0]);
    ager.pointAdded(trail, 50);
    expect(ager.expire([trail], 149)).toBe(false);
    expect(ager.expire([trail], 150)).toBe(true);
  });

  it("forgets the times of points that were emptied elsewhere (a laser click)", () => {
    const ager = createTrailAger();
    const trail = laser();
    trail.points.push([0, 0], [1, 1]);
    ager.pointAdded(trail, 0);
    ager.pointAdded(trail, 0);
    trail.points.length = 0;
    trail.points.push([5, 5]);
    ager.pointAdded(trail, 1900);
    expect(ager.expire([trail], 2000)).toBe(false);
    expect(trail.points).toEqual([[5, 5]]);
  });
});

// Widths are 10 px per character; the probe's box is 30 above and 10 below.
function fakeContext(): MeasureContext & { fonts: string[] } {
  const fonts: string[] = [];
  return {
    fonts,
    get font() {
      return fonts[fonts.length - 1] ?? "";
    },
    set font(value: string) {
      fonts.push(value);
    },
    measureText(text: string) {
      const probe = text === TEXT_PROBE;
      return {
        width: text.length * 10,
        actualBoundingBoxAscent: probe ? 30 : 0,
        actualBoundingBoxDescent: probe ? 10 : 0,
      } as TextMetrics;
    },
  };
}

describe("measureTextFigure", () => {
  it("takes the widest line and one probe-high line per line", () => {
    const ctx = fakeContext();
    // Width index 2: line-height compensation 5.25.
    expect(measureTextFigure("ab\nabcd\n", 2, {}, ctx)).toEqual([40, 3 * 45.25]);
    expect(ctx.fonts).toEqual(['42px "Excalifont"']);
  });

  it("measures with the renderer's font", () => {
    const ctx = fakeContext();
    const options = { fontSize: 30, fontFamily: "Inter", bold: true, italic: true };
    measureTextFigure("x", 0, options, ctx);
    expect(ctx.fonts).toEqual(['italic bold 30px "Inter"']);
    expect(fontOf(options, 0)).toBe('italic bold 30px "Inter"');
  });

  it.each<[string, object, string]>([
    ["the preset's size without a font size", {}, '20px "Excalifont"'],
    ["the preset's size for a size that is not one", { fontSize: -3 }, '20px "Excalifont"'],
    ["a family's quotes taken out, so the font stays valid", { fontFamily: 'A"B\\' }, '20px "AB"'],
    ["Excalifont for an empty family", { fontFamily: " " }, '20px "Excalifont"'],
  ])("uses %s", (_, options, font) => {
    expect(fontOf(options, 0)).toBe(font);
  });
});

describe("figureOptionsOf", () => {
  const text = FIGURE_DEFAULTS.text;
  it.each<[string, FigureOptionsSource, ReturnType<typeof figureOptionsOf>]>([
    ["a pen carries no options", { type: "pen" }, {}],
    [
      "an arrow's missing head fields are the defaults",
      { type: "arrow", arrowSettings: { doubleHead: true }, lineStyle: "dashed" },
      { arrowSettings: { doubleHead: true, headType: "arrow" }, lineStyle: "dashed" },
    ],
    [
      "a shape's missing fill fields are the defaults",
      { type: "rectangle", shapeSettings: { fillOpacity: 20 } },
      { shapeSettings: { hasFill: false, fillOpacity: 20 } },
    ],
    ["a text without a style has the default style", { type: "text" }, { textStyle: text }],
    [
      "a text keeps its own fields",
      { type: "text", fontFamily: "Ubuntu", bold: true },
      { textStyle: { ...text, fontFamily: "Ubuntu", bold: true } },
    ],
  ])("%s", (_, figure, expected) => {
    expect(figureOptionsOf(figure)).toEqual(expected);
  });
});
