import { describe, expect, it } from "vitest";
import {
  clampToolbarPosition,
  computeWorkArea,
  findNearestEdge,
  orientationForEdge,
  placementClasses,
  snapPositionToEdge,
  softEdgePosition,
} from "./placement";

const W = { width: 1920, height: 1080 };
const full = { left: 0, top: 0, right: 1920, bottom: 1080, width: 1920, height: 1080 };
const bar = { width: 600, height: 46 };

describe("work area", () => {
  it.each([
    ["no screen", undefined, 0, 0, full],
    ["zero width", { availWidth: 0, availHeight: 1000 }, 0, 0, full],
    [
      "taskbar at the bottom",
      { availLeft: 0, availTop: 0, availWidth: 1920, availHeight: 1040 },
      0,
      0,
      { left: 0, top: 0, right: 1920, bottom: 1040, width: 1920, height: 1040 },
    ],
    [
      "panel at the top, window on a second screen",
      { availLeft: 1920, availTop: 30, availWidth: 1920, availHeight: 1050 },
      1920,
      0,
      { left: 0, top: 30, right: 1920, bottom: 1080, width: 1920, height: 1050 },
    ],
    [
      "available area larger than the window is cut",
      { availLeft: "x", availTop: null, availWidth: 4000, availHeight: 3000 },
      undefined,
      undefined,
      full,
    ],
  ])("%s", (_name, screen, sx, sy, area) => {
    expect(computeWorkArea(1920, 1080, screen, sx, sy)).toEqual(area);
  });
});

describe("nearest edge", () => {
  it.each([
    [{ x: 10, y: 500 }, "left"],
    [{ x: 1300, y: 500 }, "right"],
    [{ x: 700, y: 20 }, "top"],
    [{ x: 700, y: 1000 }, "bottom"],
    // Equal fractions: left wins over top.
    [{ x: 192, y: 108 }, "left"],
  ])("%j is nearest %s", (position, edge) => {
    expect(findNearestEdge(position, { width: 100, height: 46 }, full)).toBe(edge);
  });

  it.each([
    ["left", "horizontal", "vertical"],
    ["right", "vertical", "vertical"],
    ["top", "vertical", "horizontal"],
    ["bottom", "horizontal", "horizontal"],
    ["left", "panel", "panel"],
    ["top", "wheel", "wheel"],
  ] as const)("%s edge turns %s into %s", (edge, from, to) => {
    expect(orientationForEdge(edge, from)).toBe(to);
  });
});

describe("snapping", () => {
  const taskbar = { left: 0, top: 0, right: 1920, bottom: 1040, width: 1920, height: 1040 };
  it.each([
    ["left", { x: 30, y: 300.4 }, full, { x: 8, y: 300 }],
    ["left", { x: 30, y: -50 }, full, { x: 8, y: 8 }],
    ["right", { x: 1000, y: 2000 }, full, { x: 1312, y: 1026 }],
    ["top", { x: 1500, y: 40 }, full, { x: 1312, y: 8 }],
    ["bottom", { x: 100, y: 900 }, taskbar, { x: 100, y: 986 }],
  ] as const)("%s from %j", (edge, position, area, snapped) => {
    expect(snapPositionToEdge(edge, position, bar, area)).toEqual(snapped);
  });

  it("a toolbar larger than the area keeps its top left margin", () => {
    expect(
      snapPositionToEdge("right", { x: 50, y: 50 }, { width: 3000, height: 2000 }, full),
    ).toEqual({ x: 8, y: 8 });
  });
});

describe("clamping", () => {
  it.each([
    [{ x: -40, y: -3 }, bar, { x: 5, y: 5 }],
    [{ x: 1800, y: 1070 }, bar, { x: 1315, y: 1029 }],
    [{ x: 300, y: 400 }, bar, { x: 300, y: 400 }],
    [
      { x: 300, y: 400 },
      { width: 2500, height: 1200 },
      { x: 5, y: 5 },
    ],
  ])("%j of %j", (position, size, clamped) => {
    expect(clampToolbarPosition(position, size, W)).toEqual(clamped);
  });

  it.each([
    [
      { x: 12, y: 400 },
      { x: 5, y: 400 },
    ],
    [
      { x: 25, y: 400 },
      { x: 25, y: 400 },
    ],
    [
      { x: 1310, y: 1020 },
      { x: 1315, y: 1029 },
    ],
    [
      { x: 1290, y: 19 },
      { x: 1290, y: 5 },
    ],
  ])("soft edges move %j to %j", (candidate, placed) => {
    expect(softEdgePosition(candidate, bar, W)).toEqual(placed);
  });
});

describe("placement classes", () => {
  it.each([
    [{ x: 10, y: 10 }, "horizontal", 0, ["pos-top"]],
    [{ x: 10, y: 540 }, "panel", 0, ["pos-bottom"]],
    [{ x: 900, y: 10 }, "vertical", 24, ["pos-top", "pos-left"]],
    [{ x: 940, y: 10 }, "vertical", 24, ["pos-top", "pos-right"]],
    [{ x: 800, y: 900 }, "wheel", 148, ["pos-bottom", "pos-left"]],
    [{ x: 820, y: 900 }, "wheel", 148, ["pos-bottom", "pos-right"]],
  ] as const)("%j in %s", (position, orientation, half, classes) => {
    expect(placementClasses(position, W, orientation, half)).toEqual(classes);
  });
});
