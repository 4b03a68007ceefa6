import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Figure } from "../store/engineApi";
import { TOOL_DIGIT_KEYS } from "../../../shared/pageHelpers/digitKeys";
import { SETTINGS_DEFAULTS, TOOL_IDS } from "../../../shared/settings";
import { matchesBinding } from "./bindings";
import type { KeyPress } from "./keyPress";
import { createMemoryViewPort } from "../store/memoryViewPort";
import type { EngineView } from "../store/viewPort";
import { createDriver, type Driver } from "./testDriver";

function press(key: string, options: Partial<KeyPress> = {}): KeyPress {
  return {
    key,
    code: "",
    ctrlKey: false,
    shiftKey: false,
    altKey: false,
    metaKey: false,
    repeat: false,
    ...options,
  };
}

describe("matchesBinding", () => {
  it.each([
    ["Control+B", press("b", { ctrlKey: true }), true],
    ["Control+B", press("B", { ctrlKey: true, shiftKey: true }), false],
    ["Control+Shift+B", press("b", { ctrlKey: true }), false],
    ["Control+Shift+B", press("B", { ctrlKey: true, shiftKey: true }), true],
    ["Control+B", press("b", { ctrlKey: true, repeat: true }), false],
    ["Control+B", press("b", { metaKey: true }), false],
    ["CmdOrCtrl+B", press("b", { ctrlKey: true }), false],
    ["CmdOrCtrl+B", press("b"), false],
    ["Super+B", press("b"), false],
    ["Control+Hyper+B", press("b", { ctrlKey: true }), false],
    ["[NULL]", press("[NULL]"), false],
    ["", press("", {}), false],
    ["Control+Space", press(" ", { ctrlKey: true, code: "Space" }), true],
    ["Control+,", press(",", { ctrlKey: true }), true],
    ["Alt+Meta+K", press("k", { altKey: true, metaKey: true }), true],
  ])("%j against %j is %s", (binding, event, expected) => {
    expect(matchesBinding(event, binding)).toBe(expected);
  });
});

const SETTINGS = {
  tool_bar_active_tool: "pen",
  key_binding_show_hide_toolbar: "Control+B",
  key_binding_show_hide_whiteboard: "Control+K",
  key_binding_show_hide_drawings: "Control+I",
  key_binding_clear_desk: "Control+L",
  key_binding_open_settings: "Control+,",
};
// The view facts the keys act on, as the view hands them to the engine.
const VIEW: Partial<EngineView> = {
  show_tool_bar: true,
  show_whiteboard: false,
  key_binding_toggle_toolbar_orientation: "Control+Space",
  app_scale: 100,
};

function driverWith(settings: object = {}, view: Partial<EngineView> = {}): Driver {
  return createDriver({ ...SETTINGS, ...settings }, {}, createMemoryViewPort({ ...VIEW, ...view }));
}

let driver: Driver;
beforeEach(() => {
  vi.useFakeTimers();
  driver = driverWith();
});
afterEach(() => {
  driver.disconnect();
  vi.useRealTimers();
});

const state = () => driver.state();

function selectRectangle(): Figure {
  const figure: Figure = {
    id: 7,
    type: "rectangle",
    colorIndex: 1,
    widthIndex: 1,
    strokeWidth: 8,
    rainbowColorDeg: 0,
    ratio: 1,
    points: [
      [0, 0],
      [100, 100],
    ],
  };
  driver.app.model.set({
    allFigures: [figure],
    activeFigureInfo: {
      id: 7,
      x: 0,
      y: 0,
      dragging: false,
      resizing: false,
      resizingDotName: null,
    },
  });
  return figure;
}

describe("fixed keys", () => {
  it.each([
    ["1", {}, { activeTool: "select" }],
    ["4", {}, { activeTool: "line", lastActiveFigure: "line" }],
    ["7", {}, { activeTool: "oval" }],
    ["8", {}, { activeTool: "text" }],
    ["9", { ctrl: true }, { activeTool: "laser" }],
    ["0", {}, { activeTool: "eraser" }],
    ["3", { ctrl: true }, { activeColorIndex: 2, activeTool: "pen" }],
    ["!", { shift: true, code: "Digit1" }, { activeWidthIndex: 0, customWidth: 4 }],
    ["@", { shift: true, code: "Digit2" }, { activeWidthIndex: 1, customWidth: 8 }],
    ["3", { shift: true, code: "Numpad3" }, { activeWidthIndex: 2, customWidth: 12 }],
    ["=", { ctrl: true, code: "Equal" }, { app_scale: 105 }],
    ["-", { ctrl: true, code: "Minus" }, { app_scale: 95 }],
    ["+", { meta: true, code: "NumpadAdd" }, { app_scale: 105 }],
    ["=", { ctrl: true, alt: true, code: "Equal" }, { app_scale: 100 }],
  ])("%j with %j gives %j", (key, options, expected) => {
    driver.key(key, options);
    expect(state()).toMatchObject(expected);
  });

  it("chooses the tool of each digit key the help lists, one key per digit", () => {
    expect(TOOL_DIGIT_KEYS.map(([digit]) => digit).sort()).toEqual([..."0123456789"]);
    for (const [digit, tool] of TOOL_DIGIT_KEYS) {
      driver.app.model.set({ activeTool: tool === "pen" ? "select" : "pen" });
      driver.key(digit);
      expect(state().activeTool, `key ${digit}`).toBe(tool);
    }
  });

  // The toolbar's tooltips show the shortcut of each tool's toolbar entry.
  it("chooses each tool by the key its default toolbar entry names, and no tool by another", () => {
    for (const tool of TOOL_IDS) {
      const shortcut = SETTINGS_DEFAULTS.toolbar_items[`tool_${tool}`]?.shortcut ?? "";
      const digit = TOOL_DIGIT_KEYS.find(([, listed]) => listed === tool)?.[0] ?? "";
      expect(digit, tool).toBe(shortcut);
      if (shortcut !== "") {
        driver.app.model.set({ activeTool: tool === "pen" ? "select" : "pen" });
        driver.key(shortcut);
        expect(state().activeTool, `key ${shortcut}`).toBe(tool);
      }
    }
  });

  it("sends app_scale alone, also when it stays at the end of the range", () => {
    driver.port.change({ app_scale: 200 });
    driver.key("=", { ctrl: true, code: "Equal" });
    expect(driver.bridge.callsOf("invokeSetSettings")).toEqual([[{ app_scale: 200 }]]);
  });

  it.each([
    ["ArrowLeft", {}, [-2, 0]],
    ["ArrowDown", { shift: true }, [0, 10]],
    ["ArrowUp", { ctrl: true }, [0, -2]],
  ])("nudges the selection with %s %j", (key, options, [dx, dy]) => {
    const figure = selectRectangle();
    driver.key(key, options);
    expect(figure.points[0]).toEqual([dx, dy]);
    expect(state().undoStack).toHaveLength(0);
  });

  it("drops the selection with Ctrl+Z first, and undoes only with the next Ctrl+Z", () => {
    driver.stroke([10, 10], [20, 20]);
    selectRectangle();
    driver.app.model.set({ allFigures: [...state().allFigures] });
    driver.key("z", { ctrl: true });
    expect(state().activeFigureInfo).toBeNull();
    expect(state().undoStack).toHaveLength(1);
  });

  it("hides the overlay with two lone Escapes within 300 ms, not with a held one", () => {
    driver.key("Escape");
    driver.key("Escape", { repeat: true });
    expect(driver.bridge.callsOf("invokeHideApp")).toEqual([]);
    vi.advanceTimersByTime(200);
    driver.key("Escape");
    expect(driver.bridge.callsOf("invokeHideApp")).toHaveLength(1);
    expect(driver.logs).toContain("Renderer -> Main: Invoke Hide App");
  });

  // The presses' own times decide, not when the page handled them: a busy
  // page handles two quick presses far apart, and two slow presses at once.
  it.each([
    ["pressed 50 ms apart, handled 500 ms apart", [1000, 1050], 500, 1],
    ["pressed 400 ms apart, handled at once", [1000, 1400], 0, 0],
  ])("two Escapes %s", (_, [first, second], handledApart, hides) => {
    driver.key("Escape", { timeStamp: first });
    vi.advanceTimersByTime(handledApart);
    driver.key("Escape", { timeStamp: second });
    expect(driver.bridge.callsOf("invokeHideApp")).toHaveLength(hides);
  });

  it("starts the double-Escape memory only after the selection is gone", () => {
    selectRectangle();
    driver.key("Escape");
    vi.advanceTimersByTime(200);
    driver.key("Escape");
    expect(driver.bridge.callsOf("invokeHideApp")).toEqual([]);
    vi.advanceTimersByTime(200);
    driver.key("Escape");
    expect(driver.bridge.callsOf("invokeHideApp")).toHaveLength(1);
  });

  it("ignores everything but the scale keys while a stroke is drawn", () => {
    driver.down(10, 10);
    driver.key("z", { ctrl: true });
    driver.key("0");
    driver.key("=", { ctrl: true, code: "Equal" });
    expect(state()).toMatchObject({ activeTool: "pen", app_scale: 105, isDrawing: true });
  });

  // The engine queues keys apart from the pointer: a busy page can get a key
  // pressed just after a release before the release itself.
  it.each([
    ["pressed after the release", 120, 100, "oval"],
    ["pressed during the stroke", 90, 100, "pen"],
    ["of a release without its time", 120, undefined, "pen"],
  ])(
    "a key that arrives during a stroke, %s, acts as pressed then",
    (_name, pressed, released, tool) => {
      driver.down(10, 10);
      driver.move(20, 20);
      driver.key("7", { timeStamp: pressed });
      expect(state().activeTool).toBe("pen");
      driver.up(20, 20, released);
      expect(state()).toMatchObject({ activeTool: tool, isDrawing: false });
      driver.stroke([30, 30], [40, 40]);
      expect(state().activeTool).toBe(tool);
    },
  );

  it("acts on a key that arrives while a figure is dragged, pressed after the drop", () => {
    const figure = selectRectangle();
    driver.app.model.set({
      activeFigureInfo: {
        id: figure.id,
        x: 50,
        y: 50,
        dragging: true,
        resizing: false,
        resizingDotName: null,
      },
    });
    driver.key("0", { timeStamp: 220 });
    expect(state().activeTool).not.toBe("eraser");
    driver.up(60, 60, 200);
    expect(state().activeTool).toBe("eraser");
  });

  it("leaves every key to an open text editor", () => {
    driver.app.handleChangeTool("text");
    driver.down(10, 10);
    driver.key("0");
    driver.key("l", { ctrl: true });
    expect(state().activeTool).toBe("text");
    expect(driver.logs).not.toContain("Main -> Renderer: Handle Reset");
  });

  it.each([
    ["an input", () => document.createElement("input")],
    ["a text area", () => document.createElement("textarea")],
    [
      "an editable element",
      () => ({ tagName: "DIV", isContentEditable: true }) as unknown as EventTarget,
    ],
  ])("leaves keys typed into %s alone", (_name, make) => {
    const figure = selectRectangle();
    const target = make();
    driver.key("Backspace", { target });
    driver.key("0", { target });
    expect(state().allFigures).toEqual([figure]);
    expect(state().activeTool).toBe("pen");
  });

  it("releases Shift when the window loses the focus", () => {
    driver.key("Shift", { shift: true, code: "ShiftLeft" });
    expect(state().isShiftPressed).toBe(true);
    driver.app.handleWindowBlur();
    expect(state().isShiftPressed).toBe(false);
  });
});

// A key that hides the window or gives the keyboard to another one (the
// second Escape of a double Escape, Ctrl+, for the settings window, the
// show/hide shortcut's Ctrl and Shift) is released where the page cannot see
// it; the engine then flags that key's next press, after the window has the
// keyboard again, as a repeat.
describe("a key whose release the page never saw", () => {
  it("hides the overlay with the double Escape after a show, whose first press comes flagged as a repeat", () => {
    driver.key("Escape");
    driver.keyUp("Escape");
    driver.key("Escape");
    expect(driver.bridge.callsOf("invokeHideApp")).toHaveLength(1);
    driver.app.handleWindowBlur();
    for (const round of [2, 3]) {
      driver.key("Escape", { repeat: true });
      driver.keyUp("Escape");
      driver.key("Escape");
      expect(driver.bridge.callsOf("invokeHideApp"), `round ${round}`).toHaveLength(round);
      driver.app.handleWindowBlur();
    }
  });

  it("still takes an Escape held after a show for one press only", () => {
    driver.key("Escape");
    driver.key("Escape");
    driver.app.handleWindowBlur();
    driver.key("Escape", { repeat: true });
    vi.advanceTimersByTime(100);
    driver.key("Escape", { repeat: true });
    vi.advanceTimersByTime(100);
    driver.key("Escape", { repeat: true });
    expect(driver.bridge.callsOf("invokeHideApp")).toHaveLength(1);
  });

  it("opens the settings window with Ctrl+, again", () => {
    driver.key(",", { ctrl: true });
    driver.app.handleWindowBlur();
    driver.key(",", { ctrl: true, repeat: true });
    expect(driver.bridge.callsOf("invokeOpenSettings")).toHaveLength(2);
  });

  // The shortcut's Shift can reach the page after the blur of the hide.
  it("forgets a Shift that came after the blur once the window has the keyboard again", () => {
    driver.app.handleWindowBlur();
    driver.key("Shift", { shift: true, code: "ShiftLeft" });
    driver.app.handleWindowFocus();
    expect(state().isShiftPressed).toBe(false);
    driver.key("Shift", { shift: true, code: "ShiftLeft", repeat: true });
    expect(state().isShiftPressed).toBe(true);
  });

  it("takes a Shift pressed after the show (flagged as a repeat) as held", () => {
    driver.key("Shift", { shift: true, code: "ShiftLeft" });
    driver.app.handleWindowBlur();
    driver.key("Shift", { shift: true, code: "ShiftLeft", repeat: true });
    expect(state().isShiftPressed).toBe(true);
    driver.key("@", { shift: true, code: "Digit2", repeat: true });
    expect(state().activeWidthIndex).toBe(1);
  });
});

// On a busy page the keys pressed just after a release come before the
// release: Shift and AltGr are states, and a tap of one must not outlive
// its own release.
describe("a modifier tapped just after a release the page has not seen yet", () => {
  function strokeWithKeysAfter(keys: () => void) {
    driver.down(10, 10);
    driver.move(50, 30);
    keys();
    driver.up(50, 30, 100);
  }

  it("leaves Shift up, and the next rectangle keeps the ratio it is drawn with", () => {
    driver.app.handleChangeTool("rectangle");
    strokeWithKeysAfter(() => {
      driver.key("Shift", { shift: true, code: "ShiftLeft", timeStamp: 120 });
      driver.keyUp("Shift", { code: "ShiftLeft" });
    });
    expect(state().isShiftPressed).toBe(false);
    driver.stroke([100, 100], [140, 120]);
    expect(state().allFigures[1]).toMatchObject({
      points: [
        [100, 100],
        [140, 120],
      ],
      ratio: 2,
    });
  });

  it("leaves AltGr up: the French digit row chooses tools again", () => {
    strokeWithKeysAfter(() => {
      driver.key("AltGraph", { code: "AltRight", timeStamp: 120 });
      driver.keyUp("AltGraph", { code: "AltRight" });
    });
    driver.key("&", { code: "Digit1" });
    expect(state().activeTool).toBe("select");
  });

  it("takes a digit typed with AltGr after the release as its character", () => {
    strokeWithKeysAfter(() => {
      driver.key("AltGraph", { code: "AltRight", timeStamp: 120 });
      driver.key("{", { code: "Digit7", timeStamp: 130 });
      driver.keyUp("AltGraph", { code: "AltRight" });
    });
    expect(state().activeTool).toBe("pen");
    driver.key("(", { code: "Digit5" });
    expect(state().activeTool).toBe("arrow");
  });

  it("still straightens with a Shift pressed during the stroke and let go after it", () => {
    driver.app.handleChangeTool("rectangle");
    driver.key("Shift", { shift: true, code: "ShiftLeft", timeStamp: 5 });
    strokeWithKeysAfter(() => undefined);
    driver.keyUp("Shift", { code: "ShiftLeft" });
    expect(state().allFigures[0]).toMatchObject({ ratio: 1 });
    expect(state().isShiftPressed).toBe(false);
  });

  // The pointer events say whether Shift was down when they were made; on a
  // busy page the keys come before the gesture's last moves.
  it.each([
    ["pressed after the release leaves the figure as drawn", false, 120, [50, 30]],
    ["let go after the release keeps the figure straightened", true, 5, [50, 50]],
  ] as const)("a Shift %s", (_name, heldForMove, pressedAt, end) => {
    driver.app.handleChangeTool("rectangle");
    driver.down(10, 10);
    driver.key("Shift", { shift: true, code: "ShiftLeft", timeStamp: pressedAt });
    if (heldForMove) {
      driver.keyUp("Shift", { code: "ShiftLeft" });
    }
    driver.move(50, 30, heldForMove);
    driver.keyUp("Shift", { code: "ShiftLeft" });
    driver.up(50, 30, 100);
    expect(state().allFigures[0]!.points[1]).toEqual(end);
  });

  // Every other key still goes through the keys held until the release.
  it.each([
    ["a digit chooses its tool", () => driver.key("7", { timeStamp: 120 }), { activeTool: "oval" }],
    [
      "Shift+2 chooses a width",
      () => {
        driver.key("Shift", { shift: true, code: "ShiftLeft", timeStamp: 110 });
        driver.key("@", { shift: true, code: "Digit2", timeStamp: 120 });
        driver.keyUp("Shift", { code: "ShiftLeft" });
      },
      { activeWidthIndex: 1, isShiftPressed: false },
    ],
    [
      "Ctrl+Z undoes the stroke",
      () => driver.key("z", { ctrl: true, timeStamp: 120 }),
      { allFigures: [] },
    ],
    [
      "Ctrl+B hides the toolbar",
      () => driver.key("b", { ctrl: true, timeStamp: 120 }),
      { show_tool_bar: false },
    ],
  ])("after a release, %s", (_name, keys, expected) => {
    strokeWithKeysAfter(keys);
    expect(state()).toMatchObject(expected);
  });

  it("hides the overlay with a double Escape pressed after the release", () => {
    strokeWithKeysAfter(() => {
      driver.key("Escape", { timeStamp: 120 });
      driver.keyUp("Escape");
      driver.key("Escape", { timeStamp: 200 });
    });
    expect(driver.bridge.callsOf("invokeHideApp")).toHaveLength(1);
  });

  it("deletes a dragged figure with Delete pressed after the drop", () => {
    selectRectangle();
    driver.down(50, 0);
    driver.move(60, 10);
    driver.key("Delete", { timeStamp: 120 });
    driver.up(60, 10, 100);
    expect(state().allFigures).toEqual([]);
  });
});

describe("bindings", () => {
  it.each([
    ["b", { ctrl: true }, "Main -> Renderer: Toggle Toolbar", { show_tool_bar: false }],
    ["k", { ctrl: true }, "Main -> Renderer: Toggle Whiteboard", { show_whiteboard: true }],
    ["l", { ctrl: true }, "Main -> Renderer: Handle Reset", {}],
    [
      " ",
      { ctrl: true, code: "Space" },
      "Main -> Renderer: Toggle Toolbar Orientation",
      { toolbar_orientation: "vertical" },
    ],
    [",", { ctrl: true }, "Renderer -> Main: Invoke Open Settings", {}],
  ])("%j with %j runs its action", (key, options, line, expected) => {
    const result = driver.key(key, options);
    expect(result.defaultPrevented).toBe(true);
    expect(driver.logs).toContain(line);
    expect(state()).toMatchObject(expected);
  });

  // Hidden drawings leave the bindings that do not touch them working.
  it.each([
    ["b", { ctrl: true }, "Main -> Renderer: Toggle Toolbar", { show_tool_bar: false }],
    ["k", { ctrl: true }, "Main -> Renderer: Toggle Whiteboard", { show_whiteboard: true }],
    [
      " ",
      { ctrl: true, code: "Space" },
      "Main -> Renderer: Toggle Toolbar Orientation",
      { toolbar_orientation: "vertical" },
    ],
    [",", { ctrl: true }, "Renderer -> Main: Invoke Open Settings", {}],
  ])("%j with %j also runs its action with the drawings hidden", (key, options, line, expected) => {
    const hidden = driverWith({}, { show_drawings: false });
    const result = hidden.key(key, options);
    expect(result.defaultPrevented).toBe(true);
    expect(hidden.logs).toContain(line);
    expect(hidden.state()).toMatchObject({ ...expected, show_drawings: false });
    hidden.disconnect();
  });

  it("acts once for a held key", () => {
    driver.key("b", { ctrl: true });
    driver.key("b", { ctrl: true, repeat: true });
    expect(state().show_tool_bar).toBe(false);
  });

  it("with the drawings hidden, still toggles them back but never clears the desk or picks tools", () => {
    driver.stroke([10, 10], [20, 20]);
    driver.key("i", { ctrl: true });
    expect(state().show_drawings).toBe(false);
    driver.key("l", { ctrl: true });
    driver.key("0");
    expect(state().allFigures).toHaveLength(1);
    expect(state().activeTool).toBe("pen");
    driver.key("i", { ctrl: true });
    expect(state().show_drawings).toBe(true);
  });

  it("with the drawings hidden, runs every binding that matches, in order", () => {
    const shared = driverWith(
      { key_binding_show_hide_whiteboard: "Control+B" },
      { show_drawings: false },
    );
    shared.key("b", { ctrl: true });
    expect(shared.state()).toMatchObject({
      show_tool_bar: false,
      show_whiteboard: true,
    });
    shared.disconnect();
  });

  it("keeps the toolbar binding of the start settings after a refresh", () => {
    driver.app.applyRefreshedSettings({ key_binding_show_hide_toolbar: "Control+J" });
    driver.key("b", { ctrl: true });
    expect(state().show_tool_bar).toBe(false);
  });

  it("takes Shift+2 as a width and tries no binding", () => {
    const shiftBinding = driverWith({ key_binding_show_hide_toolbar: "Shift+@" });
    shiftBinding.key("@", { shift: true, code: "Digit2" });
    expect(shiftBinding.state()).toMatchObject({
      activeWidthIndex: 1,
      show_tool_bar: true,
    });
    shiftBinding.disconnect();
  });
});

describe("keys on layouts without Latin letters or bare digits", () => {
  it.each([
    ["Russian Ctrl+Z undoes", "я", { ctrl: true, code: "KeyZ" }, 0],
    ["Greek Ctrl+Z undoes", "ζ", { ctrl: true, code: "KeyZ" }, 0],
    ["Arabic Meta+Z undoes", "ئ", { meta: true, code: "KeyZ" }, 0],
    ["German Ctrl+Z undoes by the typed letter", "z", { ctrl: true, code: "KeyY" }, 0],
    ["German Ctrl+Y at Z's place does not undo", "y", { ctrl: true, code: "KeyZ" }, 1],
    ["Dvorak Ctrl+; at Z's place does not undo", ";", { ctrl: true, code: "KeyZ" }, 1],
    ["Russian Z's place without Ctrl does not undo", "я", { code: "KeyZ" }, 1],
  ])("%s", (_name, key, options, figures) => {
    driver.stroke([10, 10], [20, 20]);
    driver.key(key, options);
    expect(state().allFigures).toHaveLength(figures);
  });

  it.each([
    ["Ctrl+Shift+Z", "Я", { ctrl: true, shift: true, code: "KeyZ" }],
    ["Ctrl+Y", "н", { ctrl: true, code: "KeyY" }],
  ])("redoes with the Russian %s", (_name, key, options) => {
    driver.stroke([10, 10], [20, 20]);
    driver.key("я", { ctrl: true, code: "KeyZ" });
    driver.key(key, options);
    expect(state().allFigures).toHaveLength(1);
  });

  it("copies and pastes with the Russian Ctrl+C and Ctrl+V", () => {
    selectRectangle();
    driver.key("с", { ctrl: true, code: "KeyC" });
    driver.key("м", { ctrl: true, code: "KeyV" });
    expect(state().allFigures).toHaveLength(2);
  });

  it.each([
    ["и", { ctrl: true, code: "KeyB" }, { show_tool_bar: false }],
    ["л", { ctrl: true, code: "KeyK" }, { show_whiteboard: true }],
    ["ш", { ctrl: true, code: "KeyI" }, { show_drawings: false }],
    ["И", { ctrl: true, shift: true, code: "KeyB" }, { show_tool_bar: true }],
    ["и", { code: "KeyB" }, { show_tool_bar: true }],
    ["ç", { ctrl: true, code: "KeyB" }, { show_tool_bar: true }],
  ])("matches the bindings by physical key: %j with %j", (key, options, expected) => {
    driver.key(key, options);
    expect(state()).toMatchObject(expected);
  });

  it("keeps a typed comma a comma on AZERTY, whose comma sits at M's place", () => {
    const azerty = driverWith({ key_binding_show_hide_toolbar: "Control+M" });
    azerty.key(",", { ctrl: true, code: "KeyM" });
    expect(azerty.logs).toContain("Renderer -> Main: Invoke Open Settings");
    expect(azerty.state().show_tool_bar).toBe(true);
    azerty.disconnect();
  });

  it.each([
    ["French 1", "&", { code: "Digit1" }, { activeTool: "select" }],
    ["French 3", '"', { code: "Digit3" }, { activeTool: "highlighter" }],
    ["French 0", "à", { code: "Digit0" }, { activeTool: "eraser" }],
    ["Belgian 8", "!", { code: "Digit8" }, { activeTool: "text" }],
    ["Czech 5", "ř", { code: "Digit5" }, { activeTool: "arrow" }],
    ["French Ctrl+4", "'", { ctrl: true, code: "Digit4" }, { activeColorIndex: 3 }],
    ["French Shift+1", "1", { shift: true, code: "Digit1" }, { activeWidthIndex: 0 }],
    ["German AltGr+7", "{", { code: "Digit7", altGraph: true }, { activeTool: "pen" }],
    ["US 1", "1", { code: "Digit1" }, { activeTool: "select" }],
  ])("%s (%j with %j) gives %j", (_name, key, options, expected) => {
    driver.key(key, options);
    expect(state()).toMatchObject(expected);
  });

  it("takes a digit-row key typed with AltGr as its character, until AltGr is released", () => {
    driver.key("AltGraph", { code: "AltRight" });
    driver.key("{", { code: "Digit7" });
    expect(state().activeTool).toBe("pen");
    driver.app.handleKeyUp({ key: "AltGraph" });
    driver.key("&", { code: "Digit1" });
    expect(state().activeTool).toBe("select");
    driver.key("AltGraph", { code: "AltRight" });
    driver.app.handleWindowBlur();
    driver.key("(", { code: "Digit5" });
    expect(state().activeTool).toBe("arrow");
  });
});
