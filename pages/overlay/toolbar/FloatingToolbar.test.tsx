import { act, fireEvent, render, screen } from "@testing-library/react";
import { useMemo } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { DEFAULT_COLORS, type Palette } from "../engine";
import { startViewOf, type ViewState } from "../view/viewSettings";
import { FloatingToolbar } from "./FloatingToolbar";
import type { Point } from "./placement";
import type { ToolbarIconSet } from "./toolbarIcons";
import { TOOL_TABLE, wheelRingOffsets } from "./toolbarModel";
import type { ToolbarActions, ToolbarSource, ToolbarValues } from "./toolbarTypes";

// The toolbar is handed its glyphs by the page above it; here each one is a
// plain mark named by its role, which is all these tests look at.
const stubIcons = new Map<string | symbol, ToolbarIconSet[keyof ToolbarIconSet]>();
const Icons = new Proxy({} as ToolbarIconSet, {
  get(_, role) {
    let icon = stubIcons.get(role);
    if (icon === undefined) {
      icon = () => <svg data-icon={String(role)} aria-hidden="true" />;
      stubIcons.set(role, icon);
    }
    return icon;
  },
});

// The view members a test writes beside the toolbar's values; the toolbar
// reads them from the view.
interface FeedView {
  position: Point;
  scale: number;
  orientation?: string;
  customColors: Readonly<Record<string, string>>;
  palette?: Palette;
  showWhiteboard?: boolean;
}

type ToolbarFeed = ToolbarValues &
  FeedView &
  ToolbarActions &
  Pick<ToolbarSource, "Icons" | "getSystemFonts">;

// The toolbar fed from plain values: each new set of them is a new source,
// as if the page's state had changed.
function Toolbar(feed: ToolbarFeed) {
  const source = useMemo<ToolbarSource>(() => {
    const values: ToolbarValues = {
      ...feed,
      look: {
        ...feed.look,
        position: feed.position,
        app_scale: feed.scale * 100,
        toolbar_orientation: feed.orientation ?? feed.look.toolbar_orientation,
        custom_colors: feed.customColors,
        palette: feed.palette ?? DEFAULT_COLORS,
        show_whiteboard: feed.showWhiteboard ?? false,
      },
    };
    return {
      subscribe: () => () => undefined,
      values: () => values,
      actions: feed,
      Icons: feed.Icons,
      getSystemFonts: feed.getSystemFonts,
    };
  }, [feed]);
  return <FloatingToolbar source={source} />;
}

// Look settings as a test writes them: toolbar items may leave members out.
type LookFeed = { [K in keyof ViewState]?: unknown };

function props(over: Partial<ToolbarFeed> = {}, look: LookFeed = {}): ToolbarFeed {
  return {
    position: { x: 5, y: 5 },
    setPosition: vi.fn(),
    scale: 1,
    orientation: "horizontal",
    look: {
      ...startViewOf({}),
      magnetic_border: true,
      theme: "dark",
      toolbar_background_color: "",
      language: "en",
      systemLocale: "en",
      toolbar_items: {},
      ...look,
    } as ViewState,
    activeTool: "pen",
    activeColorIndex: 1,
    activeWidthIndex: 2,
    customWidth: 12,
    maxStrokeWidth: 72,
    customColors: {},
    textSettings: {
      fontFamily: "Excalifont",
      fontSize: 42,
      bold: false,
      italic: false,
      underline: false,
      strikethrough: false,
    },
    arrowSettings: { doubleHead: false, headType: "arrow" },
    shapeSettings: { hasFill: false, fillOpacity: 50 },
    lineStyle: "solid",
    rainbowSettings: { speed: 1 },
    canUndo: false,
    canRedo: false,
    showWhiteboard: false,
    isDrawing: false,
    activeFigure: null,
    isTextSelected: false,
    Icons,
    handleChangeTool: vi.fn(),
    handleChangeColor: vi.fn(),
    handleChangeCustomColor: vi.fn(),
    handleChangeCustomWidth: vi.fn(),
    handleChangeTextSettings: vi.fn(),
    handleChangeArrowSettings: vi.fn(),
    handleChangeShapeSettings: vi.fn(),
    handleChangeLineStyle: vi.fn(),
    handleChangeRainbowSettings: vi.fn(),
    handleUndo: vi.fn(),
    handleRedo: vi.fn(),
    handleReset: vi.fn(),
    handleToggleWhiteboard: vi.fn(),
    invokeScreenshot: vi.fn(),
    invokeOpenSettings: vi.fn(),
    handleCloseToolBar: vi.fn(),
    onChangeOrientation: vi.fn(),
    onPersistMagneticSnap: vi.fn(),
    ...over,
  };
}

const toolbar = () => document.getElementById("toolbar")!;
const off = { enabled: false };
const allOff = (prefix: string, keys: (string | number)[]) =>
  Object.fromEntries(keys.map((k) => [`${prefix}${k}`, off]));

describe("horizontal layout groups", () => {
  it.each([
    ["everything shown", {}, ["colors", "tools", "tools", "stroke-widths", "actions"]],
    [
      "no colours",
      allOff("color_", [0, 1, 2, 3, 4, 5, 6]),
      ["tools", "tools", "stroke-widths", "actions"],
    ],
    [
      "no drawing tools",
      allOff("tool_", [
        "select",
        "pen",
        "highlighter",
        "line",
        "arrow",
        "rectangle",
        "oval",
        "text",
      ]),
      ["colors", "tools", "stroke-widths", "actions"],
    ],
    [
      "no laser or eraser",
      allOff("tool_", ["laser", "eraser"]),
      ["colors", "tools", "stroke-widths", "actions"],
    ],
    [
      "older stroke keys all off",
      allOff("stroke_", [0, 1, 2, 3]),
      ["colors", "tools", "tools", "actions"],
    ],
  ])("%s", (_name, toolbarItems, groups) => {
    render(<Toolbar {...props({}, { toolbar_items: toolbarItems })} />);
    const body = toolbar().querySelector(".toolbar__body")!;
    const lists = [...body.querySelectorAll(":scope > ul")].map((ul) => ul.classList[1]);
    expect(lists).toEqual(groups);
    // One separator after every group but the actions.
    expect(body.querySelectorAll(":scope > .toolbar__separator")).toHaveLength(groups.length - 1);
  });

  it("shows tooltips with shortcuts and marks the active tool and colour", () => {
    render(
      <Toolbar
        {...props(
          {},
          { toolbar_items: { tool_pen: { shortcut: "2" }, color_1: { shortcut: "CmdOrCtrl+2" } } },
        )}
      />,
    );
    const pen = screen.getByTitle("Freehand (2)");
    expect(pen.closest("li")).toHaveProperty("className", "active");
    const cyan = screen.getByTitle(/^Cyan \(Ctrl\+2\) \(double-click to customize\)$/);
    expect(cyan.closest("li")?.className).toBe("active");
    expect(cyan.classList.contains("color_cyan")).toBe(true);
    expect(screen.getByTitle("Strokes (12px)")).toBeTruthy();
    expect(toolbar().querySelector(".toolbar__stroke-value")?.textContent).toBe("12px");
  });

  it("an unknown tool marks nothing active", () => {
    render(<Toolbar {...props({ activeTool: "spray" })} />);
    expect(toolbar().querySelectorAll(".tools li.active")).toHaveLength(0);
  });
});

describe("themes and look", () => {
  it.each([
    ["dark", ["theme-dark", "orient-horizontal", "pos-top"]],
    ["fluent", ["theme-fluent", "is-fluent", "orient-horizontal", "pos-top"]],
    ["fluent-light", ["theme-fluent-light", "is-fluent", "orient-horizontal", "pos-top"]],
    ["neon", ["theme-dark", "orient-horizontal", "pos-top"]],
  ])("%s", (theme, classes) => {
    render(<Toolbar {...props({}, { theme })} />);
    expect([...toolbar().classList]).toEqual(classes);
  });

  it("fluent themes label their tools", () => {
    render(<Toolbar {...props({}, { theme: "fluent-dark" })} />);
    expect(toolbar().querySelectorAll(".toolbar__label")).toHaveLength(10);
  });

  it("a custom background sets the colour variables on the toolbar; scale and place", () => {
    render(
      <Toolbar
        {...props(
          { scale: 1.5, position: { x: 40, y: 60 } },
          { toolbar_background_color: "#ffe44d" },
        )}
      />,
    );
    const style = toolbar().style;
    expect(style.getPropertyValue("--toolbar-bg")).toBe("rgba(255, 228, 77, 0.95)");
    expect(style.getPropertyValue("--toolbar-text")).toBe("#1E1E1E");
    expect(style.transform).toBe("scale(1.5)");
    expect([style.left, style.top]).toEqual(["40px", "60px"]);
  });
});

describe("controls", () => {
  it("a slider move with the text tool switches to the pen first", () => {
    const p = props({ activeTool: "text" });
    render(<Toolbar {...p} />);
    fireEvent.change(toolbar().querySelector(".toolbar__stroke-range")!, {
      target: { value: "30" },
    });
    expect(p.handleChangeTool).toHaveBeenCalledWith("pen");
    expect(p.handleChangeCustomWidth).toHaveBeenCalledWith(30);
    const [toolCall] = vi.mocked(p.handleChangeTool).mock.invocationCallOrder;
    const [widthCall] = vi.mocked(p.handleChangeCustomWidth).mock.invocationCallOrder;
    expect(toolCall!).toBeLessThan(widthCall!);
  });

  it("a double-click opens the colour chooser; its input and change events set the colour", () => {
    const p = props();
    render(<Toolbar {...p} />);
    const red = toolbar().querySelector(".toolbar__swatch.color_red")!;
    const input = red.querySelector<HTMLInputElement>("input[type=color]")!;
    const click = vi.spyOn(input, "click");
    fireEvent.doubleClick(red);
    expect(click).toHaveBeenCalled();
    expect(input.value).toBe("#ff2956");
    fireEvent.input(input, { target: { value: "#123456" } });
    fireEvent.change(input, { target: { value: "#abcdef" } });
    expect(vi.mocked(p.handleChangeCustomColor).mock.calls).toEqual([
      [2, "#123456"],
      [2, "#abcdef"],
    ]);
  });

  it("a double-click right after another, counted on by the engine as clicks 3 and 4, opens the chooser again", () => {
    const p = props();
    render(<Toolbar {...p} />);
    const red = toolbar().querySelector(".toolbar__swatch.color_red")!;
    const click = vi.spyOn(red.querySelector<HTMLInputElement>("input[type=color]")!, "click");
    fireEvent.click(red, { detail: 3 });
    expect(click).not.toHaveBeenCalled();
    fireEvent.click(red, { detail: 4 });
    expect(click).toHaveBeenCalledTimes(1);
    expect(p.handleChangeColor).toHaveBeenCalledWith(2);
  });

  it("the action buttons call their handlers", () => {
    const p = props();
    render(<Toolbar {...p} />);
    fireEvent.click(screen.getByTitle("Screenshot"));
    fireEvent.click(screen.getByTitle("Settings"));
    fireEvent.click(screen.getByTitle("Close"));
    expect(p.invokeScreenshot).toHaveBeenCalledOnce();
    expect(p.invokeOpenSettings).toHaveBeenCalledOnce();
    expect(p.handleCloseToolBar).toHaveBeenCalledOnce();
  });
});

describe("submenus", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  const popover = (key: string) => document.querySelector(`.toolbar__submenu--${key}`);

  it("open after 150 ms of hover, stay while the pointer moves in, close 250 ms after", () => {
    render(<Toolbar {...props()} />);
    const arrow = screen.getByTitle("Arrow");
    fireEvent.mouseEnter(arrow);
    act(() => vi.advanceTimersByTime(140));
    expect(popover("arrow")).toBeNull();
    act(() => vi.advanceTimersByTime(20));
    expect(popover("arrow")?.classList.contains("is-open")).toBe(true);
    fireEvent.mouseLeave(arrow);
    act(() => vi.advanceTimersByTime(200));
    fireEvent.mouseEnter(popover("arrow")!);
    act(() => vi.advanceTimersByTime(1000));
    expect(popover("arrow")?.classList.contains("is-open")).toBe(true);
    fireEvent.mouseLeave(popover("arrow")!);
    act(() => vi.advanceTimersByTime(250));
    expect(popover("arrow")?.classList.contains("is-closing")).toBe(true);
    act(() => vi.advanceTimersByTime(260));
    expect(popover("arrow")).toBeNull();
  });

  it("right-click opens at once and closes again; a tool change closes, the same tool does not", () => {
    const { rerender } = render(<Toolbar {...props({ activeTool: "arrow" })} />);
    const arrow = screen.getByTitle("Arrow");
    fireEvent.contextMenu(arrow);
    expect(popover("arrow")?.classList.contains("is-open")).toBe(true);
    fireEvent.contextMenu(arrow);
    expect(popover("arrow")?.classList.contains("is-closing")).toBe(true);
    fireEvent.contextMenu(arrow);
    fireEvent.click(arrow);
    expect(popover("arrow")?.classList.contains("is-open")).toBe(true);
    fireEvent.click(screen.getByTitle("Freehand"));
    expect(popover("arrow")?.classList.contains("is-closing")).toBe(true);
    rerender(<Toolbar {...props({ activeTool: "pen" })} />);
  });

  it("the start of a drawing closes them", () => {
    const { rerender } = render(<Toolbar {...props()} />);
    fireEvent.contextMenu(screen.getByTitle("Line"));
    expect(popover("line")?.classList.contains("is-open")).toBe(true);
    rerender(<Toolbar {...props({ isDrawing: true })} />);
    expect(popover("line")?.classList.contains("is-closing")).toBe(true);
  });

  it("the shape popover follows its button: a fill change after hovering the oval picks the oval", () => {
    const p = props({ activeTool: "pen" });
    render(<Toolbar {...p} />);
    fireEvent.mouseEnter(screen.getByTitle("Rectangle"));
    act(() => vi.advanceTimersByTime(160));
    fireEvent.mouseLeave(screen.getByTitle("Rectangle"));
    fireEvent.mouseEnter(screen.getByTitle("Circle"));
    act(() => vi.advanceTimersByTime(160));
    fireEvent.click(screen.getByTitle("Fill"));
    expect(p.handleChangeTool).toHaveBeenCalledWith("oval");
    expect(p.handleChangeShapeSettings).toHaveBeenCalledWith({ hasFill: true, fillOpacity: 50 });
  });

  it("a stored fill opacity of 0 shows 0; the slider is off without fill", () => {
    render(<Toolbar {...props({ shapeSettings: { hasFill: false, fillOpacity: 0 } })} />);
    fireEvent.contextMenu(screen.getByTitle("Rectangle"));
    const slider = popover("shape")!.querySelector<HTMLInputElement>("input[type=range]")!;
    expect(slider.value).toBe("0");
    expect(slider.disabled).toBe(true);
    expect(popover("shape")!.textContent).toContain("0%");
  });

  it("the rainbow speed selects the rainbow colour first", () => {
    const p = props({ activeColorIndex: 1 });
    render(<Toolbar {...p} />);
    fireEvent.contextMenu(screen.getByTitle("Rainbow"));
    fireEvent.change(popover("rainbow")!.querySelector("input[type=range]")!, {
      target: { value: "4.5" },
    });
    expect(p.handleChangeColor).toHaveBeenCalledWith(0);
    expect(p.handleChangeRainbowSettings).toHaveBeenCalledWith({ speed: 4.5 });
  });

  it("the font size box keeps a draft and commits whole numbers within 8..120", () => {
    const p = props({ activeTool: "text" });
    render(<Toolbar {...p} />);
    fireEvent.contextMenu(screen.getByTitle("Text"));
    const size = popover("text")!.querySelector<HTMLInputElement>("input[type=number]")!;
    const commits = () => vi.mocked(p.handleChangeTextSettings).mock.calls.map(([s]) => s.fontSize);
    fireEvent.change(size, { target: { value: "" } });
    fireEvent.change(size, { target: { value: "1" } });
    expect(commits()).toEqual([]);
    fireEvent.change(size, { target: { value: "14" } });
    expect(commits()).toEqual([14]);
    fireEvent.change(size, { target: { value: "500" } });
    fireEvent.blur(size);
    expect(commits()).toEqual([14, 120]);
    fireEvent.change(size, { target: { value: "" } });
    fireEvent.blur(size);
    expect(commits()).toEqual([14, 120]);
    expect(size.value).toBe("42");
  });

  it("the font list is fetched once, filtered, and a press outside closes it", async () => {
    const getSystemFonts = vi.fn().mockResolvedValue(["Ubuntu", "DejaVu Sans", "Noto Serif"]);
    const p = props({ activeTool: "text", getSystemFonts });
    render(<Toolbar {...p} />);
    fireEvent.contextMenu(screen.getByTitle("Text"));
    await act(async () => {
      await Promise.resolve();
    });
    const search = popover("text")!.querySelector<HTMLInputElement>(".toolbar__font-search")!;
    fireEvent.focus(search);
    fireEvent.change(search, { target: { value: "SERI" } });
    const listed = () =>
      [...document.querySelectorAll(".toolbar__font-dropdown li")].map((li) => li.textContent);
    expect(listed()).toEqual(["Noto Serif"]);
    // The list stays open while the pointer leaves.
    fireEvent.mouseLeave(popover("text")!);
    act(() => vi.advanceTimersByTime(1000));
    expect(listed()).toEqual(["Noto Serif"]);
    fireEvent.mouseDown(document.body);
    expect(listed()).toEqual([]);
    fireEvent.contextMenu(screen.getByTitle("Text"));
    fireEvent.contextMenu(screen.getByTitle("Text"));
    expect(getSystemFonts).toHaveBeenCalledOnce();
  });

  it("a failed font fetch is logged and asked again at the next opening", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => undefined);
    const getSystemFonts = vi.fn().mockRejectedValue("no fonts");
    render(<Toolbar {...props({ getSystemFonts })} />);
    fireEvent.contextMenu(screen.getByTitle("Text"));
    await act(async () => {
      await Promise.resolve();
    });
    expect(error).toHaveBeenCalledWith("Failed to fetch system fonts:", "no fonts");
    fireEvent.contextMenu(screen.getByTitle("Text"));
    fireEvent.contextMenu(screen.getByTitle("Text"));
    expect(getSystemFonts).toHaveBeenCalledTimes(2);
  });

  it("system fonts that answer after the popover closed are listed at its next opening", async () => {
    let answer: (fonts: string[]) => void = () => undefined;
    const getSystemFonts = vi.fn(() => new Promise<string[]>((resolve) => (answer = resolve)));
    render(<Toolbar {...props({ activeTool: "text", getSystemFonts })} />);
    fireEvent.contextMenu(screen.getByTitle("Text"));
    fireEvent.contextMenu(screen.getByTitle("Text"));
    act(() => vi.advanceTimersByTime(1000));
    expect(popover("text")).toBeNull();
    await act(async () => {
      answer(["Ubuntu", "Noto Serif"]);
      await Promise.resolve();
    });
    fireEvent.contextMenu(screen.getByTitle("Text"));
    fireEvent.focus(popover("text")!.querySelector(".toolbar__font-search")!);
    const listed = [...document.querySelectorAll(".toolbar__font-dropdown li")].map(
      (li) => li.textContent,
    );
    expect(listed).toEqual(["Excalifont", "Ubuntu", "Noto Serif"]);
    expect(getSystemFonts).toHaveBeenCalledOnce();
  });

  it("with its font list open the text popover stays; a press outside closes both", () => {
    render(<Toolbar {...props({ activeTool: "text" })} />);
    fireEvent.contextMenu(screen.getByTitle("Text"));
    const search = popover("text")!.querySelector<HTMLInputElement>(".toolbar__font-search")!;
    fireEvent.focus(search);
    fireEvent.blur(search, { relatedTarget: null });
    fireEvent.mouseLeave(popover("text")!);
    act(() => vi.advanceTimersByTime(1000));
    expect(popover("text")?.classList.contains("is-open")).toBe(true);
    // A press on the bold button stays inside the popover.
    fireEvent.mouseDown(screen.getByTitle("Bold"));
    expect(document.querySelector(".toolbar__font-dropdown")).not.toBeNull();
    fireEvent.mouseDown(document.body);
    expect(document.querySelector(".toolbar__font-dropdown")).toBeNull();
    act(() => vi.advanceTimersByTime(250));
    expect(popover("text")?.classList.contains("is-closing")).toBe(true);
  });

  it("the text popover closes after its input lost focus", () => {
    render(<Toolbar {...props({ activeTool: "text" })} />);
    fireEvent.contextMenu(screen.getByTitle("Text"));
    const size = popover("text")!.querySelector<HTMLInputElement>("input[type=number]")!;
    fireEvent.focus(size);
    const arrow = toolbar().querySelector('[data-anchor="arrow"]')!;
    fireEvent.contextMenu(arrow);
    fireEvent.mouseLeave(arrow);
    act(() => vi.advanceTimersByTime(300));
    expect(popover("arrow")?.classList.contains("is-closing")).toBe(true);
  });
});

describe("following the selection", () => {
  it("copies the figure's options and opens the popover of its kind", () => {
    const p = props({ activeTool: "select" });
    const { rerender } = render(<Toolbar {...p} />);
    const figure = {
      id: 7,
      type: "arrow",
      arrowSettings: { doubleHead: true },
      lineStyle: "dashed" as const,
    };
    rerender(<Toolbar {...p} activeFigure={figure} />);
    expect(p.handleChangeArrowSettings).toHaveBeenCalledWith({
      doubleHead: true,
      headType: "arrow",
    });
    expect(p.handleChangeLineStyle).toHaveBeenCalledWith("dashed");
    expect(document.querySelector(".toolbar__submenu--arrow.is-open")).not.toBeNull();
    rerender(<Toolbar {...p} activeFigure={null} />);
    expect(document.querySelector(".toolbar__submenu--arrow.is-open")).not.toBeNull();
    rerender(<Toolbar {...p} activeFigure={{ id: 8, type: "pen" }} />);
    expect(document.querySelector(".toolbar__submenu--arrow.is-open")).toBeNull();
  });

  it.each([
    ["line", "line"],
    ["arrow", "arrow"],
    ["rectangle", "shape"],
    ["oval", "shape"],
    ["text", "text"],
    ["pen", null],
    ["highlighter", null],
  ])("a selected %s opens the popover %s", (type, popover) => {
    const p = props({ activeTool: "select" });
    const { rerender } = render(<Toolbar {...p} />);
    rerender(<Toolbar {...p} activeFigure={{ id: 7, type }} />);
    const open = ["line", "arrow", "shape", "text", "rainbow"].filter(
      (key) => document.querySelector(`.toolbar__submenu--${key}.is-open`) !== null,
    );
    expect(open).toEqual(popover === null ? [] : [popover]);
  });
});

describe("dragging", () => {
  function drag(
    from: [number, number],
    to: [number, number],
    up: "window" | "lost" | "blur" = "window",
  ) {
    fireEvent.mouseDown(toolbar().querySelector(".toolbar__brand")!, {
      button: 0,
      clientX: from[0],
      clientY: from[1],
    });
    fireEvent.mouseMove(window, { clientX: to[0], clientY: to[1], buttons: 1 });
    if (up === "window") {
      fireEvent.mouseUp(window, { clientX: to[0], clientY: to[1] });
    } else if (up === "blur") {
      // The window manager took the pointer: no release will come.
      fireEvent.blur(window);
    } else {
      // The button came up outside the window: the next move has none held.
      fireEvent.mouseMove(window, { clientX: to[0], clientY: to[1], buttons: 0 });
    }
  }

  it("without the magnetic border, soft edges pull the toolbar to the margin", () => {
    const p = props({ position: { x: 200, y: 200 } }, { magnetic_border: false });
    render(<Toolbar {...p} />);
    drag([210, 210], [22, 400]);
    expect(p.setPosition).toHaveBeenLastCalledWith({ x: 5, y: 390 });
    expect(p.onChangeOrientation).not.toHaveBeenCalled();
  });

  // A press left to its default starts a text selection in WebKitGTK that the
  // drag extends; it must still end what was being typed, as any press does.
  it.each([
    ["horizontal", ".toolbar__brand"],
    ["panel", ".toolbar__panel-header"],
    ["wheel", ".toolbar__wheel-hub-top"],
  ] as const)(
    "a %s toolbar's grip press starts no selection and ends the typing",
    (orientation, handle) => {
      const p = props({ orientation, position: { x: 300, y: 300 } });
      render(<Toolbar {...p} />);
      const typing = document.createElement("div");
      typing.contentEditable = "true";
      typing.tabIndex = 0;
      document.body.append(typing);
      typing.focus();
      expect(document.activeElement).toBe(typing);
      const left = fireEvent.mouseDown(toolbar().querySelector(handle)!, {
        button: 0,
        clientX: 310,
        clientY: 310,
      });
      expect(left).toBe(false);
      expect(document.activeElement).not.toBe(typing);
      fireEvent.mouseMove(window, { clientX: 400, clientY: 400, buttons: 1 });
      fireEvent.mouseUp(window, { clientX: 400, clientY: 400 });
      expect(p.setPosition).toHaveBeenCalled();
      typing.remove();
    },
  );

  it("a right press does not drag", () => {
    const p = props({ position: { x: 200, y: 200 } });
    render(<Toolbar {...p} />);
    fireEvent.mouseDown(toolbar().querySelector(".toolbar__brand")!, { button: 2 });
    fireEvent.mouseMove(window, { clientX: 50, clientY: 50, buttons: 2 });
    expect(p.setPosition).not.toHaveBeenCalled();
  });

  it.each(["window", "lost", "blur"] as const)(
    "with the magnetic border a drop at the left edge turns vertical and saves (release: %s)",
    (up) => {
      const p = props({ position: { x: 300, y: 300 } });
      const { rerender } = render(<Toolbar {...p} />);
      drag([310, 310], [40, 310], up);
      expect(p.onChangeOrientation).toHaveBeenCalledWith("vertical");
      expect(document.querySelector(".magnetic-drop-overlay")).toBeNull();
      rerender(<Toolbar {...p} position={{ x: 30, y: 300 }} orientation="vertical" />);
      expect(p.onPersistMagneticSnap).toHaveBeenCalledWith({ x: 8, y: 300 }, "vertical");
    },
  );

  // jsdom lays nothing out: the toolbar is given the size of its layout.
  it.each([
    ["horizontal", "left", [50, 400], [400, 50], ".toolbar__brand", [40, 310]],
    ["horizontal", "top", [400, 50], [400, 50], ".toolbar__brand", [310, 20]],
    ["vertical", "top", [400, 50], [50, 400], ".toolbar__brand", [310, 20]],
    ["panel", "left", [300, 400], [300, 400], ".toolbar__panel-header", [40, 310]],
  ] as const)(
    "a %s toolbar dragged to the %s edge previews its landing as %j",
    (orientation, edge, previewSize, size, handle, to) => {
      vi.spyOn(HTMLElement.prototype, "offsetWidth", "get").mockImplementation(function (
        this: HTMLElement,
      ) {
        return this.id === "toolbar" ? size[0] : 0;
      });
      vi.spyOn(HTMLElement.prototype, "offsetHeight", "get").mockImplementation(function (
        this: HTMLElement,
      ) {
        return this.id === "toolbar" ? size[1] : 0;
      });
      render(<Toolbar {...props({ orientation, position: { x: 300, y: 300 } })} />);
      fireEvent.mouseDown(toolbar().querySelector(handle)!, {
        button: 0,
        clientX: 310,
        clientY: 310,
      });
      fireEvent.mouseMove(window, { clientX: to[0], clientY: to[1], buttons: 1 });
      const preview = document.querySelector<HTMLElement>(".magnetic-drop-overlay__preview")!;
      expect(preview.classList.contains(`is-${edge}`)).toBe(true);
      expect([preview.style.width, preview.style.height]).toEqual(previewSize.map((n) => `${n}px`));
      fireEvent.mouseUp(window, { clientX: to[0], clientY: to[1] });
    },
  );

  it("a press without moving neither snaps nor turns", () => {
    const p = props({ position: { x: 300, y: 300 } });
    render(<Toolbar {...p} />);
    drag([310, 310], [311, 311]);
    expect(p.onChangeOrientation).not.toHaveBeenCalled();
    expect(p.onPersistMagneticSnap).not.toHaveBeenCalled();
  });

  it("a stored position that is no pair of numbers starts at the margin", () => {
    const p = props({ position: { x: undefined, y: Number.NaN } as never });
    render(<Toolbar {...p} />);
    expect(p.setPosition).toHaveBeenCalledWith({ x: 5, y: 5 });
    expect([toolbar().style.left, toolbar().style.top]).toEqual(["5px", "5px"]);
  });

  it("a position outside the window is drawn inside it at once", () => {
    const p = props({ position: { x: 5000, y: -40 } });
    render(<Toolbar {...p} />);
    expect([toolbar().style.left, toolbar().style.top]).toEqual([
      `${window.innerWidth - 5}px`,
      "5px",
    ]);
  });

  describe("while the window is smaller than the one the place was chosen in", () => {
    const size = { width: window.innerWidth, height: window.innerHeight };
    const resize = (width: number, height: number) =>
      act(() => {
        Object.assign(window, { innerWidth: width, innerHeight: height });
        window.dispatchEvent(new Event("resize"));
      });
    beforeEach(() => resize(1280, 720));
    afterEach(() => resize(size.width, size.height));

    it("the toolbar is drawn inside it, and the place is kept for the full size", () => {
      const p = props({ orientation: "panel", position: { x: 1500, y: 700 } });
      render(<Toolbar {...p} />);
      expect([toolbar().style.left, toolbar().style.top]).toEqual(["1275px", "700px"]);
      resize(1280, 600);
      expect([toolbar().style.left, toolbar().style.top]).toEqual(["1275px", "595px"]);
      resize(1920, 1080);
      expect([toolbar().style.left, toolbar().style.top]).toEqual(["1500px", "700px"]);
      expect(p.setPosition).not.toHaveBeenCalled();
    });

    it("a drag moves the toolbar from where it is drawn", () => {
      const p = props({ position: { x: 1500, y: 300 } }, { magnetic_border: false });
      render(<Toolbar {...p} />);
      drag([1285, 310], [1185, 310]);
      expect(p.setPosition).toHaveBeenLastCalledWith({ x: 1175, y: 300 });
    });
  });
});

describe("panel and wheel", () => {
  it("panel: header actions follow the history, presets mark the nearest, collapse hides sections", () => {
    const p = props({ orientation: "panel", customWidth: 10, canUndo: false, canRedo: true });
    render(<Toolbar {...p} />);
    expect(screen.getByTitle("Undo")).toHaveProperty("disabled", true);
    expect(screen.getByTitle("Redo")).toHaveProperty("disabled", false);
    expect(toolbar().querySelector(".toolbar__panel-preset.active")?.getAttribute("title")).toBe(
      "8px",
    );
    fireEvent.click(screen.getByTitle("24px"));
    expect(p.handleChangeCustomWidth).toHaveBeenCalledWith(24);
    expect(toolbar().querySelectorAll(".toolbar__panel-section")).toHaveLength(3);
    fireEvent.click(screen.getByText("Collapse"));
    expect(toolbar().querySelectorAll(".toolbar__panel-section")).toHaveLength(0);
    expect(screen.getByText("Expand")).toBeTruthy();
  });

  it("panel: a white active swatch gets a dark check mark", () => {
    render(<Toolbar {...props({ orientation: "panel", activeColorIndex: 6 })} />);
    expect(toolbar().querySelector(".toolbar__check")?.classList.contains("is-dark")).toBe(true);
  });

  it("wheel: tools on the ring, collapse and expand; a dragged collapsed wheel stays collapsed", () => {
    const p = props({ orientation: "wheel", position: { x: 300, y: 300 } });
    render(<Toolbar {...p} />);
    const ring = toolbar().querySelectorAll<HTMLElement>(".toolbar__wheel-tool");
    // Every tool, evenly around the ring (toolbarModel.test.ts pins the offsets).
    expect(ring).toHaveLength(TOOL_TABLE.length);
    expect(ring[1]!.style.getPropertyValue("--dx")).toBe(
      `${wheelRingOffsets(TOOL_TABLE.length)[1]!.x}px`,
    );
    fireEvent.click(screen.getByTitle("Collapse"));
    const expand = screen.getByTitle("Expand");
    fireEvent.mouseDown(expand, { button: 0, clientX: 310, clientY: 310 });
    fireEvent.mouseMove(window, { clientX: 400, clientY: 400, buttons: 1 });
    fireEvent.mouseUp(window);
    fireEvent.click(expand);
    expect(screen.queryByTitle("Expand")).not.toBeNull();
    fireEvent.click(expand);
    expect(screen.queryByTitle("Expand")).toBeNull();
  });
});
