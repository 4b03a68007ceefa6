// Path building in jsdom, which has no Path2D: paths are recorded instead.
import { LazyBrush } from "lazy-brush";
import { describe, expect, it } from "vitest";
import type { Vec2 } from "../geometry";
import { outlinePath, strokeOutline } from "./outline";
import { arrowParts, dashPattern } from "./shapes";
import { smoothRainbowPoints } from "./smoothing";

describe("dashPattern", () => {
  it.each<[string | undefined, number, number[]]>([
    ["dashed", 4, [12, 8]],
    ["dotted", 4, [0.1, 8]],
    ["solid", 4, []],
    [undefined, 4, []],
    ["wavy", 4, []],
  ])("%s at width %d", (style, width, expected) => {
    expect(dashPattern(style, width)).toEqual(expected);
  });
});

describe("outlinePath", () => {
  it("curves through the midpoints of the outline, wrapping to the first point", () => {
    const calls: string[] = [];
    const sink = {
      moveTo: (x: number, y: number) => calls.push(`M ${x} ${y}`),
      quadraticCurveTo: (cx: number, cy: number, x: number, y: number) =>
        calls.push(`Q ${cx} ${cy} ${x} ${y}`),
      closePath: () => calls.push("Z"),
    };
    outlinePath(
      [
        [0, 0],
        [10, 0],
        [10, 10],
      ],
      sink,
    );
    expect(calls).toEqual(["M 0 0", "Q 0 0 5 0", "Q 10 0 10 5", "Q 10 10 5 5", "Z"]);
  });

  it.each<[string, Vec2[], number]>([
    ["no points", [], 8],
    [
      "a size of 0",
      [
        [0, 0],
        [10, 0],
      ],
      0,
    ],
    [
      "a negative size",
      [
        [0, 0],
        [10, 0],
      ],
      -2,
    ],
  ])("gives an empty outline for %s", (_, points, size) => {
    expect(strokeOutline(points, { size })).toEqual([]);
  });
});

describe("smoothRainbowPoints", () => {
  // The lazy-brush package's own rule, as the reference the smoother must follow.
  function lazyBrush(points: Vec2[], radius: number): Vec2[] {
    const [x, y] = points[0]!;
    const brush = new LazyBrush({ radius, initialPoint: { x, y } });
    const out: Vec2[] = [[x, y]];
    for (const [px, py] of points.slice(1)) {
      if (brush.update({ x: px, y: py }) && brush.brushHasMoved()) {
        const b = brush.getBrushCoordinates();
        out.push([b.x, b.y]);
      }
    }
    return out;
  }

  function wobble(n: number, seed: number): Vec2[] {
    let s = seed;
    const random = () => ((s = (s * 16807) % 2147483647) / 2147483647) * 2 - 1;
    const points: Vec2[] = [[100, 100]];
    for (let i = 1; i < n; i++) {
      const [x, y] = points[i - 1]!;
      points.push([x + 3 + 4 * random(), y + 2 * random()]);
    }
    return points;
  }

  it.each([
    [3, 1],
    [8, 2],
    [20, 3],
    [12, 4],
  ])("moves like lazy-brush at width %d (radius min(width / 2, 6))", (width, seed) => {
    const points = wobble(200, seed);
    const ours = smoothRainbowPoints(points, width);
    const theirs = lazyBrush(points, Math.min(width / 2, 6));
    expect(ours.length).toBe(theirs.length);
    ours.forEach(([x, y], i) => {
      expect(x).toBeCloseTo(theirs[i]![0], 6);
      expect(y).toBeCloseTo(theirs[i]![1], 6);
    });
  });

  it("stops exactly the radius short of the pointer", () => {
    expect(
      smoothRainbowPoints(
        [
          [0, 0],
          [10, 0],
        ],
        8,
      ),
    ).toEqual([
      [0, 0],
      [6, 0],
    ]);
  });

  it("adds nothing for a pointer within the radius, even by rounding", () => {
    expect(
      smoothRainbowPoints(
        [
          [0, 0],
          [4.04, 0],
          [0, 3],
        ],
        8,
      ),
    ).toEqual([[0, 0]]);
  });

  it("is empty for no points", () => {
    expect(smoothRainbowPoints([], 8)).toEqual([]);
  });
});

describe("arrowParts", () => {
  const start: Vec2 = [0, 0];
  const end: Vec2 = [200, 0];
  const w = 4;

  it.each<[string, boolean, number, number]>([
    // Head sizes a: triangle 10 + 2w = 18 (inset 0.8a), circle 5 + w = 9,
    // diamond 8 + 1.5w = 14, arrow 15 + 1.5w = 21 (no inset).
    ["triangle", false, 0, 200 - 14.4],
    ["triangle", true, 14.4, 200 - 14.4],
    ["circle", false, 0, 191],
    ["circle", true, 9, 191],
    ["diamond", true, 14, 186],
    ["arrow", true, 0, 200],
    ["unknown", false, 0, 200],
  ])("the %s head (double %s) shortens the shaft to %d..%d", (head, double, from, to) => {
    const parts = arrowParts(start, end, w, head, double);
    expect(parts.shaftFrom[0]).toBeCloseTo(from, 9);
    expect(parts.shaftTo[0]).toBeCloseTo(to, 9);
  });

  it("opens the arrow head as a V of two strokes at ±30 degrees behind each tip", () => {
    const parts = arrowParts(start, end, w, "arrow", true);
    const a = 21;
    const dx = a * Math.cos(Math.PI / 6);
    const dy = a * Math.sin(Math.PI / 6);
    const ends = parts.strokes.map(([from, to]) => [from[0], to[0], Math.abs(to[1])]);
    for (const [from, x, y] of ends) {
      expect(y).toBeCloseTo(dy, 9);
      expect(Math.abs(x! - from!)).toBeCloseTo(dx, 9);
    }
    expect(ends.map(([from]) => from)).toEqual([200, 200, 0, 0]);
  });

  it("gives the diamond side corners at a and its back corner at a√2", () => {
    const [diamond] = arrowParts(start, end, w, "diamond", false).polygons;
    const side = 14 / Math.SQRT2;
    const expected = [
      [200, 0],
      [200 - side, side],
      [200 - 14 * Math.SQRT2, 0],
      [200 - side, -side],
    ];
    diamond!.forEach(([x, y], i) => {
      expect(x).toBeCloseTo(expected[i]![0]!, 9);
      expect(y).toBeCloseTo(expected[i]![1]!, 9);
    });
  });

  it("points a zero-length arrow to the right", () => {
    const parts = arrowParts([5, 5], [5, 5], w, "triangle", false);
    expect(parts.shaftTo[0]).toBeCloseTo(5 - 14.4, 9);
    expect(parts.polygons[0]!.every(([x]) => x <= 5)).toBe(true);
  });
});
