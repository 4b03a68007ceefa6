import { describe, expect, it } from "vitest";
import {
  centerFigureAt,
  constrainToRatio,
  figureCenter,
  moveFigure,
  resizeFigure,
  shapeRatio,
  snapAngle,
} from "./transform";
import type { GeometryFigure, Vec2 } from "./types";

const two = (type: string, a: Vec2, b: Vec2, ratio = 1): GeometryFigure => ({
  type,
  points: [a, b],
  ratio,
});
const text = (extra: Partial<GeometryFigure> = {}): GeometryFigure => ({
  type: "text",
  points: [[100, 100]],
  width: 100,
  height: 50,
  scale: 1,
  ...extra,
});
const degrees = (a: Vec2, b: Vec2) => (Math.atan2(b[1] - a[1], b[0] - a[0]) * 180) / Math.PI;

describe("moveFigure", () => {
  it("moves every point, in place, by to − from", () => {
    const figure: GeometryFigure = {
      type: "pen",
      points: [
        [0, 0],
        [10, 5],
      ],
    };
    const first = figure.points[0];
    moveFigure(figure, { x: 3, y: 4 }, { x: 1, y: 10 });
    expect(figure.points).toEqual([
      [-2, 6],
      [8, 11],
    ]);
    expect(figure.points[0]).toBe(first);
  });
});

describe("snapAngle", () => {
  it.each<[string, number, number, number]>([
    ["a 40-px segment at 10 degrees ends at 15", 40, 10, 15],
    ["at 7 degrees it falls back to 0", 40, 7, 0],
    ["upwards to the left, −100 degrees, becomes −105", 60, -100, -105],
  ])("%s", (_, length, angle, snapped) => {
    const rad = (angle * Math.PI) / 180;
    const p = snapAngle(10, 20, 10 + length * Math.cos(rad), 20 + length * Math.sin(rad));
    expect(degrees([10, 20], [p.x, p.y])).toBeCloseTo(snapped, 9);
    expect(Math.hypot(p.x - 10, p.y - 20)).toBeCloseTo(length, 9);
  });

  it("snaps a segment of exactly 30 px", () => {
    const p = snapAngle(0, 0, 18, 24);
    expect(degrees([0, 0], [p.x, p.y])).toBeCloseTo(60, 9);
  });

  it("leaves a segment shorter than 30 px alone", () => {
    expect(snapAngle(0, 0, 19.6, 3.9)).toEqual({ x: 19.6, y: 3.9 });
  });
});

describe("constrainToRatio", () => {
  it.each<[string, Vec2, number, Vec2]>([
    ["grows the short side: height to width / 2", [100, 10], 2, [100, 50]],
    ["grows the short side: width to height × 2", [10, 100], 2, [200, 100]],
    ["stays in the pointer's quadrant", [-100, -10], 2, [-100, -50]],
    ["a square from a tall drag", [-30, 80], 1, [-80, 80]],
    ["a pointer on the fixed corner grows a 0.01 box downwards", [0, 0], 1, [0, 0.01]],
    ["a ratio of 0 counts as 1 instead of dividing by zero", [100, 10], 0, [100, 100]],
    ["a ratio that is not a number counts as 1", [100, 10], NaN, [100, 100]],
  ])("%s", (_, [dx, dy], ratio, [ex, ey]) => {
    const p = constrainToRatio(0, 0, dx, dy, ratio);
    expect(p.x).toBeCloseTo(ex, 9);
    expect(p.y).toBeCloseTo(ey, 9);
  });
});

describe("shapeRatio", () => {
  it.each<[string, Vec2, Vec2, number]>([
    ["width over height", [0, 0], [200, 100], 2],
    ["in either corner order", [200, 100], [0, 0], 2],
    ["clamped to 50", [0, 0], [1000, 1], 50],
    ["clamped to 0.02", [0, 0], [1, 1000], 0.02],
    ["zero height gives 50", [0, 5], [80, 5], 50],
    ["zero width gives 0.02", [5, 0], [5, 80], 0.02],
    ["corners that coincide give 1", [7, 7], [7, 7], 1],
  ])("%s", (_, a, b, expected) => {
    expect(shapeRatio(two("rectangle", a, b))).toBeCloseTo(expected, 9);
  });
});

describe("resizeFigure on two-point figures", () => {
  it.each<[string, string, Vec2[]]>([
    [
      "pointA moves the start",
      "pointA",
      [
        [5, 6],
        [100, 50],
      ],
    ],
    [
      "pointB moves the end",
      "pointB",
      [
        [0, 0],
        [5, 6],
      ],
    ],
    [
      "pointC moves start x and end y",
      "pointC",
      [
        [5, 0],
        [100, 6],
      ],
    ],
    [
      "pointD moves end x and start y",
      "pointD",
      [
        [0, 6],
        [5, 50],
      ],
    ],
  ])("%s", (_, handle, expected) => {
    const figure = two("rectangle", [0, 0], [100, 50]);
    resizeFigure(figure, handle, { x: 5, y: 6 });
    expect(figure.points).toEqual(expected);
  });

  it("keeps width = 2 × height with Shift from pointB of a ratio-2 rectangle, growing the short side", () => {
    const figure = two("rectangle", [0, 0], [100, 50], 2);
    resizeFigure(figure, "pointB", { x: 300, y: 60, isShiftPressed: true });
    expect(figure.points).toEqual([
      [0, 0],
      [300, 150],
    ]);
    resizeFigure(figure, "pointB", { x: 40, y: 200, isShiftPressed: true });
    expect(figure.points).toEqual([
      [0, 0],
      [400, 200],
    ]);
  });

  it.each<[string, Vec2]>([
    ["pointA", [100, 50]],
    ["pointC", [100, 0]],
    ["pointD", [0, 50]],
  ])("keeps the corner opposite %s fixed with Shift", (handle, fixed) => {
    const figure = two("oval", [0, 0], [100, 50], 2);
    resizeFigure(figure, handle, { x: -80, y: -300, isShiftPressed: true });
    const [[x1, y1], [x2, y2]] = figure.points as [Vec2, Vec2];
    expect([
      [x1, y1],
      [x2, y2],
      [x1, y2],
      [x2, y1],
    ]).toContainEqual(fixed);
    expect(Math.abs(x2 - x1) / Math.abs(y2 - y1)).toBeCloseTo(2, 9);
  });

  it("Shift-resizes a zero-size rectangle as a square", () => {
    const figure = two(
      "rectangle",
      [10, 10],
      [10, 10],
      shapeRatio(two("rectangle", [10, 10], [10, 10])),
    );
    resizeFigure(figure, "pointB", { x: 50, y: 20, isShiftPressed: true });
    expect(figure.points).toEqual([
      [10, 10],
      [50, 50],
    ]);
  });

  it("does not snap a line shorter than 30 px, and snaps one of 30 px or more", () => {
    const line = two("line", [0, 0], [10, 0]);
    resizeFigure(line, "pointB", { x: 20, y: 5, isShiftPressed: true });
    expect(line.points[1]).toEqual([20, 5]);
    resizeFigure(line, "pointB", { x: 40, y: 7, isShiftPressed: true });
    expect(degrees(line.points[0]!, line.points[1]!)).toBeCloseTo(15, 9);
  });

  it("snaps pointA of an arrow around its end", () => {
    const arrow = two("arrow", [0, 0], [100, 100]);
    resizeFigure(arrow, "pointA", { x: 100, y: 40, isShiftPressed: true });
    expect(arrow.points[1]).toEqual([100, 100]);
    expect(degrees(arrow.points[1]!, arrow.points[0]!)).toBeCloseTo(-90, 9);
  });

  it("ignores a handle name the figure does not have", () => {
    const line = two("line", [0, 0], [10, 0]);
    resizeFigure(line, "pointAScale", { x: 50, y: 50 });
    expect(line.points).toEqual([
      [0, 0],
      [10, 0],
    ]);
  });
});

describe("resizeFigure on texts", () => {
  // Box 100 × 50 at (100, 100); handles sit 5 px outside its corners.
  it.each<[string, string, number, number, number, Vec2]>([
    ["pointBScale dragged out by half the width", "pointBScale", 255, 155, 1.5, [100, 100]],
    ["pointBScale: the larger relative drag wins", "pointBScale", 215, 180, 1.5, [100, 100]],
    ["pointAScale dragged out keeps the bottom-right corner", "pointAScale", 45, 95, 1.5, [50, 75]],
    ["pointCScale keeps the top-right corner", "pointCScale", 45, 155, 1.5, [50, 100]],
    ["pointDScale keeps the bottom-left corner", "pointDScale", 255, 95, 1.5, [100, 75]],
    [
      "pointAScale dragged far inwards stops at scale 0.2",
      "pointAScale",
      400,
      400,
      0.2,
      [180, 140],
    ],
  ])("%s", (_, handle, x, y, scale, origin) => {
    const figure = text();
    resizeFigure(figure, handle, { x, y });
    expect(figure.scale).toBeCloseTo(scale, 9);
    expect(figure.points[0]![0]).toBeCloseTo(origin[0], 9);
    expect(figure.points[0]![1]).toBeCloseTo(origin[1], 9);
  });

  it("scales a zero-width text by its height alone, never to infinity", () => {
    const figure = text({ width: 0 });
    resizeFigure(figure, "pointBScale", { x: 300, y: 180 });
    expect(figure.scale).toBeCloseTo(1.5, 9);
  });

  it("leaves a text without any extent at its scale", () => {
    const figure = text({ width: 0, height: 0 });
    resizeFigure(figure, "pointAScale", { x: 0, y: 0 });
    expect(figure.scale).toBe(1);
    expect(figure.points[0]).toEqual([100, 100]);
  });
});

describe("figureCenter and centerFigureAt", () => {
  it("centres a pasted text by its scaled box", () => {
    const figure = text({ scale: 2 });
    expect(figureCenter(figure)).toEqual([200, 150]);
    expect(centerFigureAt(figure, 0, 0)).toEqual([[-100, -50]]);
  });

  it("returns moved copies and leaves the figure alone", () => {
    const figure = two("line", [0, 0], [10, 20]);
    const moved = centerFigureAt(figure, 105, 110);
    expect(moved).toEqual([
      [100, 100],
      [110, 120],
    ]);
    expect(moved[0]).not.toBe(figure.points[0]);
    expect(figure.points).toEqual([
      [0, 0],
      [10, 20],
    ]);
  });

  it("gives a figure without points the origin", () => {
    expect(figureCenter({ type: "pen", points: [] })).toEqual([0, 0]);
  });
});
