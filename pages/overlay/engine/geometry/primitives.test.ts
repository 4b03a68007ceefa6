import { describe, expect, it } from "vitest";
import {
  distanceToSegment,
  nearPolyline,
  pointInPolygon,
  segmentCrossesPolyline,
  segmentsCross,
} from "./primitives";
import type { Vec2 } from "./types";

describe("distanceToSegment", () => {
  it.each<[string, Vec2, Vec2, Vec2, number]>([
    ["a degenerate segment measures to its point", [3, 4], [0, 0], [0, 0], 5],
    ["before the start measures to the start", [-3, 4], [0, 0], [10, 0], 5],
    ["past the end measures to the end", [13, 4], [0, 0], [10, 0], 5],
    ["beside the middle measures straight across", [5, -7], [0, 0], [10, 0], 7],
  ])("%s", (_, p, a, b, expected) => {
    expect(distanceToSegment(p, a, b)).toBeCloseTo(expected, 9);
  });
});

describe("segmentsCross", () => {
  it.each<[string, Vec2, Vec2, Vec2, Vec2, boolean]>([
    ["an X crosses", [0, 0], [10, 10], [0, 10], [10, 0], true],
    ["touching at an end point does not", [0, 0], [10, 0], [10, 0], [10, 10], false],
    ["a T that only touches does not", [0, 0], [10, 0], [5, 0], [5, 10], false],
    ["collinear overlapping segments do not", [0, 0], [10, 0], [5, 0], [15, 0], false],
    ["parallel segments do not", [0, 0], [10, 0], [0, 1], [10, 1], false],
    ["segments that would meet beyond their ends do not", [0, 0], [4, 4], [0, 10], [10, 0], false],
  ])("%s", (_, a, b, c, d, expected) => {
    expect(segmentsCross(a, b, c, d)).toBe(expected);
  });

  it("checks the closing edge of a closed outline only when asked", () => {
    const outline: Vec2[] = [
      [0, 0],
      [10, 0],
      [10, 10],
      [0, 10],
    ];
    // Crosses only the edge from (0, 10) back to (0, 0).
    expect(segmentCrossesPolyline([-5, 5], [5, 5], outline, true)).toBe(true);
    expect(segmentCrossesPolyline([-5, 5], [5, 5], outline, false)).toBe(false);
  });
});

describe("pointInPolygon", () => {
  // A "U": the notch between its arms is outside.
  const u: Vec2[] = [
    [0, 0],
    [30, 0],
    [30, 30],
    [20, 30],
    [20, 10],
    [10, 10],
    [10, 30],
    [0, 30],
  ];
  it.each<[number, number, boolean]>([
    [5, 5, true],
    [25, 25, true],
    [15, 20, false],
    [40, 5, false],
    [-1, 15, false],
  ])("(%d, %d) inside the U: %s", (x, y, expected) => {
    expect(pointInPolygon(x, y, u)).toBe(expected);
  });

  it("finds nothing inside a polygon without area", () => {
    expect(pointInPolygon(0, 0, [])).toBe(false);
    expect(
      pointInPolygon(5, 0, [
        [0, 0],
        [10, 0],
        [0, 0],
      ]),
    ).toBe(false);
  });
});

describe("nearPolyline", () => {
  const stroke: Vec2[] = [
    [0, 0],
    [100, 0],
    [100, 100],
  ];
  it.each<[number, number, boolean]>([
    [50, 10, true],
    [50, 10.01, false],
    [110, 50, true],
    [120, 50, false],
  ])("(%d, %d) near the stroke: %s", (x, y, expected) => {
    expect(nearPolyline(x, y, stroke)).toBe(expected);
  });

  it("is never near a single point, which has no segment", () => {
    expect(nearPolyline(0, 0, [[0, 0]])).toBe(false);
  });
});
