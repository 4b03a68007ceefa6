import { describe, expect, it } from "vitest";
import { placePopover, strokeSubmenuTop, type PlacementInput } from "./submenuPlacement";

const window = { width: 1000, height: 800 };

function input(over: Partial<PlacementInput>): PlacementInput {
  return {
    orientation: "horizontal",
    toolbar: { left: 100, top: 20, width: 600, height: 46 },
    toolbarLayout: { width: 600, height: 46 },
    anchor: { left: 300, top: 25, width: 36, height: 36 },
    popover: { width: 200, height: 48 },
    scale: 1,
    window,
    ...over,
  };
}

describe("popover placement", () => {
  it.each([
    ["centred under the anchor", {}, { left: 118, arrowOffset: 100 }],
    [
      "pushed in from the right window edge, arrow still on the anchor",
      { anchor: { left: 880, top: 25, width: 36, height: 36 } },
      { left: 692, arrowOffset: 106 },
    ],
    [
      "pushed in from the left edge, arrow kept 14 px from the end",
      {
        toolbar: { left: 5, top: 20, width: 600, height: 46 },
        anchor: { left: 5, top: 25, width: 10, height: 36 },
      },
      { left: 3, arrowOffset: 14 },
    ],
    [
      "scaled toolbar: offsets in its own units",
      { scale: 2, anchor: { left: 500, top: 25, width: 36, height: 36 } },
      { left: 109, arrowOffset: 100 },
    ],
    [
      "panel: below the anchor",
      { orientation: "panel", anchor: { left: 300, top: 200, width: 52, height: 52 } },
      { left: 126, top: 240, arrowOffset: 100, arrowEdge: "top" },
    ],
    [
      "panel near the bottom: the arrow still points at its button",
      {
        orientation: "panel",
        toolbar: { left: 100, top: 500, width: 332, height: 290 },
        anchor: { left: 400, top: 560, width: 52, height: 52 },
      },
      { left: 226, top: 120, arrowOffset: 100, arrowEdge: "top" },
    ],
    [
      "panel, no room below the button: above it, the arrow pointing down at it",
      {
        orientation: "panel",
        toolbar: { left: 100, top: 500, width: 332, height: 290 },
        anchor: { left: 400, top: 740, width: 52, height: 52 },
      },
      { left: 226, top: 184, arrowOffset: 100, arrowEdge: "bottom" },
    ],
    [
      "vertical: beside the anchor",
      {
        orientation: "vertical",
        toolbar: { left: 8, top: 100, width: 48, height: 600 },
        anchor: { left: 14, top: 300, width: 36, height: 36 },
      },
      { top: 194, arrowOffset: 24 },
    ],
    [
      "vertical, near the window bottom",
      {
        orientation: "vertical",
        toolbar: { left: 8, top: 100, width: 48, height: 600 },
        anchor: { left: 14, top: 770, width: 36, height: 36 },
      },
      { top: 644, arrowOffset: 34 },
    ],
  ] as const)("%s", (_name, over, style) => {
    expect(placePopover(input(over as Partial<PlacementInput>))).toEqual(style);
  });

  const wheel = {
    orientation: "wheel" as const,
    toolbar: { left: 300, top: 200, width: 296, height: 296 },
    toolbarLayout: { width: 296, height: 296 },
    popover: { width: 200, height: 48 },
  };
  it.each([
    [
      "a tool right of the top goes right, outside the circle at its height",
      { left: 300 + 148 + 65.8 - 20, top: 200 + 148 - 90.6 - 20 },
      { left: 290, top: 33, wheelArcRadius: "22px 120px 120px 22px" },
    ],
    [
      "a tool on the left goes left",
      { left: 300 + 148 - 106.5 - 20, top: 200 + 148 - 20 },
      { left: -210, top: 124, wheelArcRadius: "120px 22px 22px 120px" },
    ],
    [
      "the top tool goes to the wider side",
      { left: 300 + 148 - 20, top: 200 + 36 - 20 },
      { left: 277, top: 12, wheelArcRadius: "22px 120px 120px 22px" },
    ],
  ])("wheel: %s", (_name, anchorCorner, style) => {
    const anchor = { ...anchorCorner, width: 40, height: 40 };
    expect(placePopover(input({ ...wheel, anchor }))).toEqual(style);
  });
});

describe("stroke submenu top", () => {
  it.each([
    [{ top: 300 }, { top: 100 }, 1, 194],
    [{ top: 300 }, { top: 100 }, 2, 94],
    [{ top: 102 }, { top: 100 }, 1, 0],
    [undefined, { top: 100 }, 1, 0],
  ])("button %j toolbar %j scale %d", (button, toolbar, scale, top) => {
    expect(strokeSubmenuTop(button, toolbar, scale)).toBe(top);
  });
});
