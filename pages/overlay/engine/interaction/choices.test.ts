import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { figureRevision, type Figure } from "../store/engineApi";
import { recordAction } from "../store/undo";
import { TOOLS } from "../store/overlayState";
import { createDriver, type Driver } from "./testDriver";

let driver: Driver;
beforeEach(() => {
  vi.useFakeTimers();
  driver = createDriver({ tool_bar_active_tool: "select", max_stroke_width: 100 });
});
afterEach(() => {
  driver.disconnect();
  vi.useRealTimers();
});

const state = () => driver.state();

function place(figure: Record<string, unknown>, selected = true): Figure {
  const record = {
    id: 42,
    colorIndex: 1,
    widthIndex: 1,
    rainbowColorDeg: 0,
    ratio: 1,
    points: [
      [0, 0],
      [50, 50],
    ],
    ...figure,
  } as unknown as Figure;
  driver.app.model.set({
    allFigures: [record],
    activeFigureInfo: selected
      ? { id: 42, x: 0, y: 0, dragging: false, resizing: false, resizingDotName: null }
      : null,
  });
  return record;
}

const TEXT = {
  type: "text",
  text: "abc",
  points: [[10, 10]],
  scale: 2,
  width: 30,
  height: 42,
  fontSize: 42,
  fontFamily: "Excalifont",
};

describe("choice handlers", () => {
  it.each([
    [12, 12, 2],
    [0.4, 1, 0],
    [10, 10, 1],
    [150, 100, 3],
  ])("a custom width of %s gives width %s and index %s", (value, width, index) => {
    const figure = place({ type: "line", strokeWidth: 4 });
    driver.app.handleChangeCustomWidth(value);
    expect(state()).toMatchObject({ customWidth: width, activeWidthIndex: index });
    expect(figure).toMatchObject({ strokeWidth: width, widthIndex: index });
  });

  it("measures a selected text again for a width preset and resets its scale", () => {
    const figure = place(TEXT);
    driver.app.handleChangeWidth(3);
    expect(figure).toMatchObject({ widthIndex: 3, scale: 1, width: 30, height: 42 });
    expect(state().customWidth).toBe(16);
  });

  it("replaces a selected text by an edited copy for new text settings", () => {
    const figure = place(TEXT);
    driver.app.handleChangeTextSettings({
      fontFamily: "Inter",
      fontSize: 60,
      bold: true,
      italic: false,
      underline: true,
      strikethrough: false,
    });
    const [copy] = state().allFigures;
    expect(copy).not.toBe(figure);
    expect(copy).toMatchObject({ fontFamily: "Inter", fontSize: 60, height: 60, underline: true });
    expect(figure).toMatchObject({ fontSize: 42 });
  });

  it("lays arrow settings over the selected arrow's own", () => {
    place({ type: "arrow", arrowSettings: { doubleHead: true, headType: "circle" } });
    driver.app.handleChangeArrowSettings({ doubleHead: false, headType: "diamond" });
    expect(state().allFigures[0]).toMatchObject({
      arrowSettings: { doubleHead: false, headType: "diamond" },
    });
  });

  // The toolbar hands a newly selected figure's own options back through
  // these handlers; only a real edit makes a copy. The copy shares its points
  // with the version the undo record keeps, so a move after the edit is seen
  // through that record: undone and redone, the figure is where it was moved
  // to, and drawn anew there (its revision is no longer the one drawn before).
  const RECTANGLE = {
    type: "rectangle",
    lineStyle: "solid",
    shapeSettings: { hasFill: false, fillOpacity: 50 },
  };
  const ARROW = {
    type: "arrow",
    lineStyle: "solid",
    arrowSettings: { doubleHead: false, headType: "arrow" },
  };
  const FONT = { bold: false, italic: false, underline: false, strikethrough: false };
  it.each([
    [
      "shape",
      RECTANGLE,
      (d: Driver) => d.app.handleChangeShapeSettings({ hasFill: false, fillOpacity: 50 }),
      (d: Driver) => d.app.handleChangeShapeSettings({ hasFill: true, fillOpacity: 50 }),
    ],
    [
      "line style",
      RECTANGLE,
      (d: Driver) => d.app.handleChangeLineStyle("solid"),
      (d: Driver) => d.app.handleChangeLineStyle("dashed"),
    ],
    [
      "arrow",
      ARROW,
      (d: Driver) => d.app.handleChangeArrowSettings({ doubleHead: false, headType: "arrow" }),
      (d: Driver) => d.app.handleChangeArrowSettings({ doubleHead: true, headType: "arrow" }),
    ],
    [
      "text",
      { ...TEXT, ...FONT },
      (d: Driver) =>
        d.app.handleChangeTextSettings({ fontFamily: "Excalifont", fontSize: 42, ...FONT }),
      (d: Driver) =>
        d.app.handleChangeTextSettings({
          fontFamily: "Excalifont",
          fontSize: 42,
          ...FONT,
          bold: true,
        }),
    ],
  ] as const)(
    "%s options: the figure's own keep it; an edit, a move, undo and redo show it moved",
    (_name, fields, same, edit) => {
      const figure = place(fields);
      driver.app.model.set(recordAction(state(), "add", [figure]));
      same(driver);
      expect(state().allFigures[0]).toBe(figure);
      edit(driver);
      const copy = state().allFigures[0]!;
      expect(copy).not.toBe(figure);
      const drawn = figureRevision(figure);
      const moved = figure.points.map(([x, y]) => [x! + 10, y!]);
      driver.key("ArrowRight", { shift: true });
      expect(copy.points).toEqual(moved);
      driver.key("Escape");
      driver.key("z", { ctrl: true });
      expect(state().allFigures).toEqual([]);
      driver.key("z", { ctrl: true, shift: true });
      expect(state().allFigures).toHaveLength(1);
      expect(state().allFigures[0]).toBe(figure);
      expect(figure.points).toEqual(moved);
      expect(figureRevision(figure)).not.toBe(drawn);
    },
  );

  it("keeps the look of figures that carry no colour of their own under a new custom colour", () => {
    const bare = place({ type: "line", colorIndex: 3 }, false);
    delete (bare as { color?: string }).color;
    driver.app.handleChangeCustomColor(3, "#abcdef");
    expect(bare).toMatchObject({ color: "#2BFB00", highlighterColor: "#2BFB0070" });
    expect(state().palette[3]).toMatchObject({ color: "#abcdef", highlighterColor: "#abcdef70" });
    expect(state()).toMatchObject({ activeColorIndex: 3, custom_colors: { 3: "#abcdef" } });
  });

  it("colours the selected figure with a custom colour", () => {
    const figure = place({ type: "line", colorIndex: 1, color: "#00BBFB" });
    driver.app.handleChangeCustomColor(5, "#102030");
    expect(figure).toMatchObject({
      colorIndex: 5,
      color: "#102030",
      highlighterColor: "#10203070",
    });
  });

  it("remembers the two-point figure tools as the default figure, and no other tool", () => {
    const remembered = TOOLS.filter((tool) => {
      const other = tool === "select" ? "pen" : "select";
      driver.app.store.setState({ activeTool: other, lastActiveFigure: other });
      driver.app.handleChangeTool(tool);
      return state().lastActiveFigure === tool;
    });
    expect(remembered).toEqual(["line", "arrow", "rectangle", "oval"]);
  });

  it("does nothing for the active tool again, and keeps an open editor open", () => {
    driver.app.handleChangeTool("text");
    driver.down(10, 10);
    driver.app.handleChangeTool("text");
    driver.app.handleChangeTool("pen");
    expect(state().textEditorContainer).not.toBeNull();
    expect(state().lastActiveFigure).toBe("pen");
  });
});

describe("the hover cursor", () => {
  it("shows move over a figure with the select tool, at most once per 50 ms", () => {
    place(
      {
        type: "line",
        points: [
          [0, 0],
          [100, 0],
        ],
      },
      false,
    );
    driver.move(50, 0);
    expect(state().cursorType).toBe("move");
    driver.move(50, 200);
    expect(state().cursorType).toBe("move");
    vi.advanceTimersByTime(50);
    expect(state().cursorType).toBe("crosshair");
  });
});
