import { describe, expect, it } from "vitest";
import {
  clampStrokeWidth,
  nearestAppScale,
  nearestWidthIndex,
  nextOrientation,
} from "./settingsRules";

describe("number rules", () => {
  it.each([
    [undefined, 100],
    ["abc", 100],
    [52.5, 50],
    [53, 55],
    [500, 200],
    [10, 50],
    ["120", 120],
    // Not numbers, though Number() would read them as 0 or 1.
    ["", 100],
    ["  ", 100],
    [true, 100],
    [false, 100],
    [[], 100],
    [[120], 100],
    [{}, 100],
    [Number.POSITIVE_INFINITY, 200],
    [Number.NEGATIVE_INFINITY, 50],
  ])("nearestAppScale(%s) is %s", (value, expected) => {
    expect(nearestAppScale(value)).toBe(expected);
  });

  it.each([
    [undefined, 72, 8],
    [7.6, 72, 8],
    [0, 72, 1],
    [150, 72, 72],
    [150, 200, 150],
    ["", 72, 8],
    [true, 72, 8],
    [[], 72, 8],
    [[30], 72, 8],
    ["30", 72, 30],
    [Number.POSITIVE_INFINITY, 72, 72],
  ])("clampStrokeWidth(%s, %s) is %s", (value, max, expected) => {
    expect(clampStrokeWidth(value, max)).toBe(expected);
  });

  it.each([
    [10, 1],
    [14, 2],
    [2, 0],
    [40, 3],
  ])("nearestWidthIndex(%s) is %s, ties to the lower index", (width, index) => {
    expect(nearestWidthIndex(width)).toBe(index);
  });

  it.each([
    ["horizontal", "vertical"],
    ["wheel", "horizontal"],
    ["diagonal", "horizontal"],
  ])("the orientation after %s is %s", (from, to) => {
    expect(nextOrientation(from)).toBe(to);
  });
});
