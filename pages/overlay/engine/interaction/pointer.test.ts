import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { figureRevision, isStrokeBeingDrawn, type Figure } from "../store/engineApi";
import { undoRecords } from "../store/undo";
import { createDriver, type Driver } from "./testDriver";

let driver: Driver;
beforeEach(() => {
  vi.useFakeTimers();
  driver = createDriver({ tool_bar_active_tool: "pen", tool_bar_active_color_index: 2 });
});
afterEach(() => {
  driver.disconnect();
  vi.useRealTimers();
});

const state = () => driver.app.store.getState();
const figures = () => state().allFigures;

function rect(x1: number, y1: number, x2: number, y2: number, hasFill = false): Figure {
  return {
    id: x1 * 1000 + y1,
    type: "rectangle",
    colorIndex: 1,
    widthIndex: 1,
    strokeWidth: 8,
    rainbowColorDeg: 0,
    ratio: 1,
    shapeSettings: { hasFill, fillOpacity: 50 },
    points: [
      [x1, y1],
      [x2, y2],
    ],
  };
}

function line(x1: number, y1: number, x2: number, y2: number): Figure {
  return { ...rect(x1, y1, x2, y2), type: "line" } as Figure;
}

describe("pen strokes and undo", () => {
  it("undoes a stroke with Ctrl+Z and restores it with Ctrl+Shift+Z or Ctrl+Y", () => {
    driver.stroke([10, 10], [20, 20], [30, 25]);
    const [stroke] = figures();
    expect(stroke).toMatchObject({ type: "pen", colorIndex: 2, strokeWidth: 4 });
    expect(stroke!.points).toEqual([
      [10, 10],
      [20, 20],
      [30, 25],
    ]);
    driver.key("z", { ctrl: true });
    expect(figures()).toEqual([]);
    driver.key("z", { ctrl: true, shift: true });
    expect(figures()).toEqual([stroke]);
    driver.key("z", { ctrl: true });
    driver.key("y", { ctrl: true });
    expect(figures()).toEqual([stroke]);
  });

  it("empties the redo stack with a new stroke", () => {
    driver.stroke([10, 10], [20, 20]);
    driver.key("z", { ctrl: true });
    driver.stroke([50, 50], [60, 60]);
    expect(state().redoStack).toHaveLength(0);
    driver.key("z", { ctrl: true, shift: true });
    expect(figures()).toHaveLength(1);
  });

  it("ends a stroke at the release and leaves later moves alone", () => {
    driver.stroke([10, 10], [20, 20]);
    driver.move(90, 90);
    expect(figures()[0]!.points).toHaveLength(2);
    expect(state().isDrawing).toBe(false);
  });

  // The renderer outlines a stroke whose button is held as still growing and
  // the released one as complete; the release must tell it, with the figure's
  // revision and the list's.
  it.each(["pen", "highlighter"] as const)(
    "counts a %s stroke as being drawn until its release",
    (tool) => {
      driver.app.handleChangeTool(tool);
      driver.down(500, 700);
      const drawn = figures()[0]!;
      driver.move(800, 700);
      expect(isStrokeBeingDrawn(drawn)).toBe(true);
      const growing = figureRevision(drawn);
      const listBefore = state().figuresRevision;
      driver.up(800, 700);
      expect(isStrokeBeingDrawn(drawn)).toBe(false);
      expect(figureRevision(drawn)).toBeGreaterThan(growing);
      // The canvas draws again when the list's revision changes.
      expect(state().figuresRevision).toBeGreaterThan(listBefore);
      expect(figures()).toEqual([drawn]);
    },
  );

  it("keeps drawing into the figure made at mouse down, not the last of the list", () => {
    driver.down(10, 10);
    const drawn = figures()[0]!;
    // Something else lands on top while the stroke goes on.
    driver.app.model.set({ allFigures: [...figures(), line(0, 0, 100, 100)] });
    driver.move(15, 15);
    driver.up(15, 15);
    expect(drawn.points).toHaveLength(2);
    expect(figures()[1]!.points).toEqual([
      [0, 0],
      [100, 100],
    ]);
    expect(undoRecords(state().undoStack)).toEqual([{ type: "add", figures: [drawn] }]);
  });

  it("records nothing for a stroke whose desk was cleared meanwhile", () => {
    driver.down(10, 10);
    driver.app.handleReset();
    driver.up(20, 20);
    expect(state().undoStack).toHaveLength(0);
  });

  it("gives a rainbow highlighter one of the colours 1 to 6", () => {
    driver.app.handleChangeColor(0);
    driver.app.handleChangeTool("highlighter");
    driver.stroke([10, 10], [20, 20]);
    expect(figures()[0]!.colorIndex).toBe(4); // random() is 0.5 in the driver
  });
});

describe("two-point figures", () => {
  it.each([
    ["rectangle", 4, 0],
    ["rectangle", 5, 1],
    ["line", 3, 0],
    ["oval", 6, 1],
  ] as const)("a %s dragged %s px leaves %s figure(s)", (tool, distance, count) => {
    driver.app.handleChangeTool(tool);
    driver.stroke([100, 100], [100 + distance, 100]);
    expect(figures()).toHaveLength(count);
    expect(state().undoStack).toHaveLength(count);
  });

  it("draws a square with Shift and sets its ratio to 1", () => {
    driver.app.handleChangeTool("rectangle");
    driver.key("Shift", { shift: true, code: "ShiftLeft" });
    driver.stroke([0, 0], [40, 20]);
    expect(figures()[0]).toMatchObject({
      points: [
        [0, 0],
        [40, 40],
      ],
      ratio: 1,
    });
  });

  // The ratio a Shift-resize keeps is the one the shape was drawn with.
  it.each(["rectangle", "oval"] as const)(
    "keeps the %s drawn 40×20 at 2:1 when Shift-resized",
    (tool) => {
      driver.app.handleChangeTool(tool);
      driver.stroke([100, 100], [140, 120]);
      driver.key("1");
      driver.stroke([100, 110]);
      expect(state().activeFigureInfo).not.toBeNull();
      driver.key("Shift", { shift: true, code: "ShiftLeft" });
      driver.stroke([140, 120], [160, 125], [180, 130]);
      driver.app.handleKeyUp({ key: "Shift" });
      const [[ax, ay], [bx, by]] = figures()[0]!.points as [[number, number], [number, number]];
      expect([bx - ax, by - ay]).toEqual([80, 40]);
    },
  );

  it("takes the line style and a copy of the arrow settings", () => {
    driver.app.handleChangeLineStyle("dashed");
    driver.app.handleChangeArrowSettings({ doubleHead: true, headType: "circle" });
    driver.app.handleChangeTool("arrow");
    driver.stroke([0, 0], [50, 0]);
    const arrow = figures()[0]!;
    expect(arrow).toMatchObject({ lineStyle: "dashed", arrowSettings: { doubleHead: true } });
    expect((arrow as { arrowSettings: object }).arrowSettings).not.toBe(state().arrowSettings);
  });
});

describe("undo and redo", () => {
  it("take back and bring back in order; a new action empties redo and keeps the history it grew from", () => {
    driver.stroke([10, 10], [20, 20]);
    driver.stroke([30, 30], [40, 40]);
    driver.stroke([50, 50], [60, 60]);
    const [a, b, c] = figures();
    driver.app.handleUndo();
    driver.app.handleUndo();
    expect(figures()).toEqual([a]);
    driver.app.handleRedo();
    expect(figures()).toEqual([a, b]);
    // The redo keeps the other record for a later redo.
    expect(undoRecords(state().redoStack)).toEqual([{ type: "add", figures: [c] }]);
    const history = state().undoStack;
    driver.stroke([70, 70], [80, 80]);
    const d = figures()[2]!;
    expect(state().redoStack).toHaveLength(0);
    // Recording copied nothing: the new stack lies on the old one.
    expect(state().undoStack.below).toBe(history);
    expect(undoRecords(state().undoStack).map((r) => r.figures)).toEqual([[a], [b], [d]]);
    for (let i = 0; i < 4; i += 1) driver.app.handleUndo();
    expect(figures()).toEqual([]);
    expect(state().undoStack).toHaveLength(0);
    expect(state().redoStack).toHaveLength(3);
    for (let i = 0; i < 4; i += 1) driver.app.handleRedo();
    expect(figures()).toEqual([a, b, d]);
    expect(state().redoStack).toHaveLength(0);
  });
});

describe("the eraser", () => {
  it("leaves one record per step, and undo brings back the later one first, on top", () => {
    const a = line(0, 50, 100, 50);
    const b = line(0, 150, 100, 150);
    const c = line(500, 500, 600, 600);
    driver.app.model.set({ allFigures: [a, b, c] });
    driver.app.handleChangeTool("eraser");
    driver.stroke([50, 40], [50, 60], [50, 140], [50, 160]);
    expect(figures()).toEqual([c]);
    expect(undoRecords(state().undoStack).map((r) => [r.type, r.figures])).toEqual([
      ["remove", [a]],
      ["remove", [b]],
    ]);
    driver.app.handleUndo();
    expect(figures()).toEqual([c, b]);
    driver.app.handleUndo();
    expect(figures()).toEqual([c, b, a]);
  });

  // A press runs an erase step of its own: a click without moving erases
  // what is under it, whatever its kind, and nothing beside it.
  const pen = (points: [number, number][]) =>
    ({ ...line(0, 0, 0, 0), type: "pen", points }) as Figure;
  it.each([
    [
      "a pen stroke",
      pen([
        [100, 100],
        [150, 120],
        [200, 100],
      ]),
      [150, 120],
    ],
    ["a pen dot", pen([[100, 100]]), [101, 101]],
    ["a line", line(100, 100, 200, 200), [150, 150]],
    ["an arrow", { ...line(100, 100, 200, 100), type: "arrow" } as Figure, [150, 100]],
    ["a rectangle's edge", rect(100, 100, 200, 200), [100, 150]],
    ["an oval's edge", { ...rect(100, 100, 200, 200), type: "oval" } as Figure, [200, 150]],
    [
      "a text",
      {
        ...pen([[100, 100]]),
        type: "text",
        text: "abc",
        width: 60,
        height: 40,
        scale: 1,
      } as Figure,
      [130, 120],
    ],
  ] as [string, Figure, [number, number]][])("erases %s with a click", (_name, figure, [x, y]) => {
    const beside = line(500, 500, 600, 600);
    driver.app.model.set({ allFigures: [figure, beside] });
    driver.app.handleChangeTool("eraser");
    driver.down(x, y);
    driver.up(x, y);
    expect(figures()).toEqual([beside]);
    expect(undoRecords(state().undoStack)).toEqual([{ type: "remove", figures: [figure] }]);
  });

  it("lets its trail fade 100 ms per point", () => {
    driver.app.handleChangeTool("eraser");
    driver.stroke([0, 0], [5, 5], [10, 10]);
    expect(state().allEraserFigures[0]!.points).toHaveLength(3);
    vi.advanceTimersByTime(100);
    expect(state().allEraserFigures[0]!.points).toHaveLength(0);
  });
});

describe("the laser", () => {
  beforeEach(() => driver.app.handleChangeTool("laser"));

  it("makes a ripple at the release of a click, and no dot", () => {
    driver.stroke([100, 100], [102, 101]);
    expect(state().rippleEffects).toEqual([{ id: expect.any(Number), points: [102, 101] }]);
    expect(state().allLaserFigures[0]!.points).toEqual([]);
  });

  it.each([
    [
      "a release 5 px away",
      [
        [100, 100],
        [105, 100],
      ],
    ],
    ["a trail of 10 points", Array.from({ length: 10 }, (_, i) => [100, 100 + (i % 2)])],
  ] as [string, [number, number][]][])("makes no ripple for %s", (_name, points) => {
    driver.stroke(...points);
    expect(state().rippleEffects).toEqual([]);
  });

  it("drops its points 2000 ms after each was added, oldest first", () => {
    driver.down(0, 0);
    vi.advanceTimersByTime(1000);
    driver.move(50, 0);
    driver.up(50, 0);
    vi.advanceTimersByTime(1000);
    expect(state().allLaserFigures[0]!.points).toEqual([[50, 0]]);
    vi.advanceTimersByTime(1000);
    expect(state().allLaserFigures[0]!.points).toEqual([]);
  });
});

describe("selection", () => {
  beforeEach(() => driver.app.handleChangeTool("select"));

  it("brings the clicked figure to the front and drags it without an undo record", () => {
    const a = rect(0, 0, 100, 100);
    const b = rect(300, 300, 400, 400);
    driver.app.model.set({ allFigures: [a, b] });
    driver.stroke([0, 50], [10, 60], [20, 70]);
    expect(figures()).toEqual([b, a]);
    expect(a.points).toEqual([
      [20, 20],
      [120, 120],
    ]);
    expect(state().activeFigureInfo).toMatchObject({ id: a.id, dragging: false });
    expect(state().undoStack).toHaveLength(0);
  });

  it("makes the choices follow the selected figure", () => {
    const a = { ...rect(0, 0, 100, 100), colorIndex: 5, widthIndex: 3, strokeWidth: 30 };
    driver.app.model.set({ allFigures: [a] });
    driver.stroke([0, 50]);
    expect(state()).toMatchObject({ activeColorIndex: 5, activeWidthIndex: 3, customWidth: 30 });
  });

  it("resizes from a handle and recomputes the ratio at the release", () => {
    const a = rect(0, 0, 100, 100);
    driver.app.model.set({ allFigures: [a] });
    driver.stroke([0, 50]);
    driver.stroke([100, 100], [200, 150]);
    expect(a.points[1]).toEqual([200, 150]);
    expect((a as { ratio: number }).ratio).toBeCloseTo(200 / 150);
  });

  it("pastes once per 300 ms, centred on the pointer", () => {
    const a = rect(0, 0, 100, 100);
    driver.app.model.set({ allFigures: [a] });
    driver.stroke([0, 50]);
    driver.key("c", { ctrl: true });
    driver.app.setMouseCoordinates({ x: 500, y: 500 });
    driver.key("v", { ctrl: true });
    vi.advanceTimersByTime(299);
    driver.key("v", { ctrl: true });
    expect(figures()).toHaveLength(2);
    expect(figures()[1]!.points).toEqual([
      [450, 450],
      [550, 550],
    ]);
    expect(state().activeFigureInfo!.id).toBe(figures()[1]!.id);
    vi.advanceTimersByTime(1);
    driver.key("v", { ctrl: true });
    expect(figures()).toHaveLength(3);
  });

  it("deletes with Backspace and undo puts the figure back", () => {
    const a = rect(0, 0, 100, 100);
    driver.app.model.set({ allFigures: [a] });
    driver.stroke([0, 50]);
    driver.key("Backspace");
    expect(figures()).toEqual([]);
    driver.key("z", { ctrl: true });
    expect(figures()).toEqual([a]);
  });
});

describe("text", () => {
  beforeEach(() => driver.app.handleChangeTool("text"));

  it.each([
    ["hello \n\u200B", "hello"],
    ["two\nlines", "two\nlines"],
  ])("commits %j as %j", (typed, kept) => {
    driver.down(40, 50);
    driver.app.handleTextEditorBlur(typed);
    expect(figures()[0]).toMatchObject({ type: "text", text: kept, points: [[40, 50]] });
    expect(state().textEditorContainer).toBeNull();
  });

  it("adds nothing for white space only", () => {
    driver.down(40, 50);
    driver.app.handleTextEditorBlur("  \n ");
    expect(figures()).toEqual([]);
    expect(state().undoStack).toHaveLength(0);
  });

  it("closes the open editor with the next press instead of opening another", () => {
    driver.down(40, 50);
    driver.down(90, 90);
    expect(state().textEditorContainer).toMatchObject({ isActive: false, startAt: [40, 50] });
  });

  it("drops the text when the desk is cleared while editing, blur or not", () => {
    driver.down(40, 50);
    driver.app.handleReset();
    driver.app.handleTextEditorBlur("late text");
    expect(figures()).toEqual([]);
  });

  it("re-edits a text as remove then add, and two undos bring the old text back", () => {
    driver.down(40, 50);
    driver.app.handleTextEditorBlur("first");
    const original = figures()[0]!;
    driver.app.editTextFigure(original);
    expect(state().textEditorContainer).toMatchObject({ text: "first", isActive: true });
    driver.app.handleTextEditorBlur("first");
    driver.app.handleUndo();
    driver.app.handleUndo();
    expect(figures()).toEqual([original]);
  });

  it("switches the rainbow colour to colour 1 for the text tool", () => {
    driver.app.handleChangeTool("pen");
    driver.app.handleChangeColor(0);
    driver.app.handleChangeTool("text");
    expect(state().activeColorIndex).toBe(1);
  });
});

describe("Shift and the wheel", () => {
  const wheel = (deltaY: number, shiftKey = true) =>
    driver.app.handleWheel({ deltaX: 0, deltaY, shiftKey, pageX: 10, pageY: 20 });

  it("steps the stroke width and shows the badge for 1100 ms", () => {
    expect(wheel(-1)).toBe(true);
    expect(state()).toMatchObject({ customWidth: 5, sizeFeedback: { label: "5 px" } });
    vi.advanceTimersByTime(1099);
    expect(state().sizeFeedback).not.toBeNull();
    vi.advanceTimersByTime(1);
    expect(state().sizeFeedback).toBeNull();
  });

  it.each([
    ["without Shift", "pen", false],
    ["with the laser", "laser", true],
    ["with select and nothing selected", "select", true],
  ] as const)("does nothing %s", (_name, tool, shift) => {
    driver.app.handleChangeTool(tool);
    expect(wheel(-1, shift)).toBe(false);
    expect(state().sizeFeedback).toBeNull();
  });

  it("keeps 72 at the maximum and still shows it", () => {
    driver.app.handleChangeCustomWidth(72);
    wheel(-1);
    expect(state()).toMatchObject({ customWidth: 72, sizeFeedback: { label: "72 px" } });
  });
});
