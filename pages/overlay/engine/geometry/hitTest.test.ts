import { describe, expect, it } from "vitest";
import { arrowHitPolygon } from "./arrowHit";
import { handleAtPoint } from "./handles";
import { eraserHitsFigure, hitTestFigure, insideFigure } from "./hitTest";
import type { GeometryFigure, Vec2 } from "./types";

const pen = (...points: Vec2[]): GeometryFigure => ({ type: "pen", points });
const two = (type: string, a: Vec2, b: Vec2, extra: Partial<GeometryFigure> = {}) => ({
  type,
  points: [a, b],
  widthIndex: 1,
  ...extra,
});
const filled = { shapeSettings: { hasFill: true } };
const text = (extra: Partial<GeometryFigure> = {}): GeometryFigure => ({
  type: "text",
  points: [[100, 100]],
  width: 50,
  height: 20,
  scale: 2,
  ...extra,
});

describe("hitTestFigure", () => {
  it.each<[string, GeometryFigure, number, number, boolean]>([
    ["a click 10 px from a pen stroke selects it", pen([0, 0], [100, 0]), 50, 10, true],
    ["a click 11 px away does not", pen([0, 0], [100, 0]), 50, 11, false],
    ["a one-point pen stroke cannot be selected", pen([50, 50]), 50, 50, false],
    [
      "a highlighter is hit like a pen",
      {
        type: "highlighter",
        points: [
          [0, 0],
          [0, 90],
        ],
      },
      8,
      45,
      true,
    ],
    ["a line within 10 px of its segment", two("line", [0, 0], [100, 100]), 57, 43, true],
    ["a line beyond its end by 11 px", two("line", [0, 0], [100, 0]), 111, 0, false],
    ["an arrow's head is inside its polygon", two("arrow", [0, 0], [200, 0]), 190, 8, true],
    ["an arrow beside its shaft within 10 px", two("arrow", [0, 0], [200, 0]), 100, 9, true],
    ["an arrow far beside its shaft", two("arrow", [0, 0], [200, 0]), 100, 25, false],
    [
      "an arrow shorter than 20 px is hit along a 20-px polygon",
      two("arrow", [0, 0], [4, 0]),
      18,
      0,
      true,
    ],
    [
      "an unfilled rectangle is not hit inside",
      two("rectangle", [0, 0], [100, 100]),
      50,
      50,
      false,
    ],
    [
      "a rectangle is hit within 5 px of an edge",
      two("rectangle", [0, 0], [100, 100]),
      50,
      104,
      true,
    ],
    ["…but not 6 px away", two("rectangle", [0, 0], [100, 100]), 50, 106, false],
    ["an edge band ends with the edge", two("rectangle", [0, 0], [100, 100]), 103, 103, false],
    [
      "a filled rectangle is hit inside",
      two("rectangle", [100, 100], [0, 0], filled),
      50,
      50,
      true,
    ],
    ["an oval is hit on its outline", two("oval", [0, 0], [200, 100]), 200, 50, true],
    ["an unfilled oval is not hit at its centre", two("oval", [0, 0], [200, 100]), 100, 50, false],
    ["a filled oval is hit at its centre", two("oval", [0, 0], [200, 100], filled), 100, 50, true],
    [
      "an oval thinner than 10 px is hit along its diagonal",
      two("oval", [0, 0], [100, 8]),
      50,
      14,
      true,
    ],
    ["…and not far from it", two("oval", [0, 0], [100, 8]), 50, 20, false],
    ["a text inside its padded, scaled box", text(), 204, 144, true],
    ["a text just outside the padding", text(), 206, 120, false],
    ["a record of another type", { type: "laser", points: [[0, 0]] }, 0, 0, false],
  ])("%s", (_, figure, x, y, expected) => {
    expect(hitTestFigure(x, y, figure)).toBe(expected);
  });
});

describe("insideFigure", () => {
  it.each<[string, GeometryFigure, number, number, boolean]>([
    [
      "inside an unfilled rectangle (a selected one can be dragged)",
      two("rectangle", [0, 0], [100, 100]),
      50,
      50,
      true,
    ],
    ["on a rectangle's edge", two("rectangle", [0, 0], [100, 100]), 100, 0, true],
    ["inside an unfilled oval", two("oval", [0, 0], [100, 50]), 50, 25, true],
    [
      "a thin oval uses the ellipse, not the diagonal",
      two("oval", [0, 0], [100, 8]),
      50,
      14,
      false,
    ],
    ["inside an arrow's head", two("arrow", [0, 0], [200, 0]), 190, 10, true],
    ["a line has no inside", two("line", [0, 0], [100, 0]), 50, 0, false],
    ["a text has no inside", text(), 150, 120, false],
  ])("%s", (_, figure, x, y, expected) => {
    expect(insideFigure(x, y, figure)).toBe(expected);
  });
});

describe("arrowHitPolygon", () => {
  it("lays the seven points along the arrow and scales them by its length", () => {
    // Width index 0: max_scale_length 100, so a 50-px arrow uses half sizes.
    const polygon = arrowHitPolygon([10, 10], [60, 10], 0);
    expect(polygon).toHaveLength(7);
    const expected: Vec2[] = [
      [10, 11],
      [53.5, 12.5],
      [52.5, 17.5],
      [60, 10],
      [52.5, 2.5],
      [53.5, 7.5],
      [10, 9],
    ];
    polygon.forEach(([x, y], i) => {
      expect(x).toBeCloseTo(expected[i]![0], 9);
      expect(y).toBeCloseTo(expected[i]![1], 9);
    });
  });

  it("reads row 2 for a width index outside the table", () => {
    expect(arrowHitPolygon([0, 0], [300, 0], 9)).toEqual(arrowHitPolygon([0, 0], [300, 0], 2));
  });
});

describe("a zero-length arrow", () => {
  const dot = two("arrow", [50, 50], [50, 50]);
  it("keeps a polygon to the right, where its head is drawn", () => {
    expect(insideFigure(60, 50, dot)).toBe(true);
    expect(arrowHitPolygon([50, 50], [50, 50]).every(([x, y]) => Number.isFinite(x + y))).toBe(
      true,
    );
  });

  it("can be selected and erased", () => {
    expect(hitTestFigure(52, 52, dot)).toBe(true);
    expect(
      eraserHitsFigure(
        {
          points: [
            [60, 40],
            [60, 60],
          ],
        },
        dot,
      ),
    ).toBe(true);
  });
});

describe("a rectangle whose corners coincide", () => {
  const point = two("rectangle", [40, 40], [40, 40]);
  it("can be selected and erased near its point", () => {
    expect(hitTestFigure(45, 46, point)).toBe(true);
    expect(eraserHitsFigure({ points: [[47, 40]] }, point)).toBe(true);
    expect(hitTestFigure(55, 40, point)).toBe(false);
  });
});

describe("handleAtPoint", () => {
  it.each<[string, GeometryFigure, number, number, string | null]>([
    ["a line's start", two("line", [0, 0], [100, 0]), 6, 8, "pointA"],
    ["an arrow's end", two("arrow", [0, 0], [100, 0]), 100, -10, "pointB"],
    ["a rectangle's (x1, y2) corner", two("rectangle", [0, 0], [100, 50]), 2, 52, "pointC"],
    ["an oval's (x2, y1) corner", two("oval", [0, 0], [100, 50]), 98, 0, "pointD"],
    ["nothing 11 px from every corner", two("rectangle", [0, 0], [100, 50]), 50, 11, null],
    [
      "the first handle in order when two are close",
      two("rectangle", [0, 0], [4, 4]),
      2,
      2,
      "pointA",
    ],
    ["a text's top-left scale handle", text(), 95, 95, "pointAScale"],
    ["a text's bottom-right, at its scaled size", text(), 205, 145, "pointBScale"],
    ["a text's bottom-left", text(), 95, 145, "pointCScale"],
    ["a text's top-right", text(), 205, 95, "pointDScale"],
    ["a pen has no handles", pen([0, 0], [100, 0]), 0, 0, null],
  ])("%s", (_, figure, x, y, expected) => {
    expect(handleAtPoint(x, y, figure)).toBe(expected);
  });
});

describe("eraserHitsFigure", () => {
  const trail = (...points: Vec2[]) => ({ points });
  it.each<[string, { points: Vec2[] }, GeometryFigure, boolean]>([
    [
      "a fast stroke across a line between samples",
      trail([50, -40], [50, 40]),
      two("line", [0, 0], [100, 0]),
      true,
    ],
    ["the same stroke's newest point alone", trail([50, 40]), two("line", [0, 0], [100, 0]), false],
    [
      "the newest point within 10 px of a line",
      trail([50, 10]),
      two("line", [0, 0], [100, 0]),
      true,
    ],
    [
      "only the newest segment counts",
      trail([50, -40], [50, 40], [200, 40]),
      two("line", [0, 0], [100, 0]),
      false,
    ],
    ["a one-point pen stroke within 10 px", trail([57, 57]), pen([50, 50]), true],
    ["a one-point pen stroke 11 px away", trail([61, 50]), pen([50, 50]), false],
    [
      "a stroke that crosses a pen between samples",
      trail([5, -30], [5, 30]),
      pen([0, 0], [10, 0]),
      true,
    ],
    [
      "across an unfilled rectangle's outline",
      trail([50, 50], [150, 50]),
      two("rectangle", [0, 0], [100, 100]),
      true,
    ],
    [
      "inside an unfilled rectangle, away from the edges",
      trail([40, 50], [60, 50]),
      two("rectangle", [0, 0], [100, 100]),
      false,
    ],
    [
      "inside a filled rectangle",
      trail([50, 50]),
      two("rectangle", [0, 0], [100, 100], filled),
      true,
    ],
    [
      "across an oval's outline",
      trail([110, -50], [110, 50]),
      two("oval", [0, 0], [200, 200]),
      true,
    ],
    ["across an arrow's head", trail([190, -50], [190, 50]), two("arrow", [0, 0], [200, 0]), true],
    [
      "the newest point inside an arrow's polygon",
      trail([195, 2]),
      two("arrow", [0, 0], [200, 0]),
      true,
    ],
    ["across a text's box", trail([150, 0], [150, 200]), text(), true],
    ["inside a text's padding", trail([96, 96]), text(), true],
    ["an empty trail", trail(), two("line", [0, 0], [100, 0]), false],
    ["a record of another type", trail([0, 0]), { type: "eraser", points: [[0, 0]] }, false],
  ])("%s", (_, eraser, figure, expected) => {
    expect(eraserHitsFigure(eraser, figure)).toBe(expected);
  });
});
