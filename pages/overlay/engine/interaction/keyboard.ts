// The overlay's keys: fixed keys for tools, colours, widths and editing, and
// the page bindings read from the settings.
import type { OverlayModel, RootOperations } from "../store/overlayStore";
import { selectedFigure } from "../store/overlayState";
import { toolOfDigit } from "../../../shared/pageHelpers/digitKeys";
import { APP_SCALE_STEPS, readSetting, type StoredSettings } from "../../../shared/settings";
import { matchesBinding } from "./bindings";
import type { createChoiceHandlers } from "./choices";
import type { createEditingHandlers, NudgeDirection } from "./editing";
import type { KeyPress } from "./keyPress";
import { physicalDigitOf, physicalLetterOf } from "./layoutKeys";
import { isManipulating } from "./pointer";

export const DOUBLE_ESCAPE_MS = 300;
// Keys held back during one gesture: a few quick presses, never a stuck
// key's repeats piling up.
const MAX_HELD_KEYS = 8;
// Keys that only change how the others and the pointer are read: their state
// takes effect as they arrive, and they are never held for a release.
const MODIFIER_KEYS = new Set([
  "Shift",
  "Control",
  "Alt",
  "AltGraph",
  "Meta",
  "Super",
  "Hyper",
  "OS",
]);

export interface KeyEventLike extends KeyPress {
  target?: EventTarget | null;
  // When the key went down (the DOM event's own time); absent in presses made
  // by hand, which count as pressed when they are handled.
  timeStamp?: number;
  preventDefault(): void;
}

// The five bindings that are fixed from the start settings.
export interface PageBindings {
  toolbar: string;
  whiteboard: string;
  drawings: string;
  clearDesk: string;
  openSettings: string;
}

export function pageBindingsOf(settings: StoredSettings): PageBindings {
  // The settings view adds this binding; the file never stores it.
  const openSettings = settings.key_binding_open_settings;
  return {
    toolbar: readSetting(settings, "key_binding_show_hide_toolbar"),
    whiteboard: readSetting(settings, "key_binding_show_hide_whiteboard"),
    drawings: readSetting(settings, "key_binding_show_hide_drawings"),
    clearDesk: readSetting(settings, "key_binding_clear_desk"),
    openSettings: typeof openSettings === "string" ? openSettings : "",
  };
}

// Keys typed into a field of the page (the colour input, a text box, any
// editable element) belong to that field.
export function isTypingTarget(target: EventTarget | null | undefined): boolean {
  if (target === null || target === undefined || typeof target !== "object") {
    return false;
  }
  const element = target as { tagName?: unknown; isContentEditable?: unknown };
  const tag = typeof element.tagName === "string" ? element.tagName.toUpperCase() : "";
  return (
    tag === "INPUT" || tag === "TEXTAREA" || tag === "SELECT" || element.isContentEditable === true
  );
}

export function appScaleDirection(press: KeyPress): 1 | -1 | 0 {
  if (!(press.ctrlKey || press.metaKey) || press.altKey || press.repeat) {
    return 0;
  }
  if (["Equal", "NumpadAdd"].includes(press.code) || press.key === "+" || press.key === "=") {
    return 1;
  }
  if (["Minus", "NumpadSubtract"].includes(press.code) || press.key === "-" || press.key === "_") {
    return -1;
  }
  return 0;
}

const WIDTH_KEYS: Partial<Record<string, number>> = {
  Digit1: 0,
  Numpad1: 0,
  Digit2: 1,
  Numpad2: 1,
  Digit3: 2,
  Numpad3: 2,
  Digit4: 3,
  Numpad4: 3,
};

const ARROWS: Partial<Record<string, NudgeDirection>> = {
  arrowleft: "left",
  arrowright: "right",
  arrowup: "up",
  arrowdown: "down",
};

// A key's place on the keyboard; a press made by hand may name only its value.
function placeOf(press: Pick<KeyPress, "key"> & Partial<Pick<KeyPress, "code">>): string {
  return press.code !== undefined && press.code !== "" ? press.code : press.key;
}

export function createKeyboard(
  model: OverlayModel,
  bindings: PageBindings,
  root: RootOperations,
  choices: ReturnType<typeof createChoiceHandlers>,
  editing: ReturnType<typeof createEditingHandlers>,
) {
  const { env, get, set, view } = model;
  let lastEscapeAt = 0;
  // The AltGraph key, seen as a key of its own: its presses carry no flag.
  let altGraphHeld = false;
  // Each held key with whether AltGraph was down when it arrived.
  let heldDuringGesture: { press: KeyEventLike; altGraph: boolean }[] = [];
  // The keys (by place) the page saw go down and not come up since it last
  // had the keyboard.
  const keysDown = new Set<string>();

  function stepAppScale(direction: 1 | -1) {
    const current = APP_SCALE_STEPS.indexOf(view.view().app_scale);
    const from = current === -1 ? APP_SCALE_STEPS.indexOf(100) : current;
    const index = Math.min(APP_SCALE_STEPS.length - 1, Math.max(0, from + direction));
    const appScale = APP_SCALE_STEPS[index] ?? 100;
    view.change({ app_scale: appScale });
    void model.saver.save({ app_scale: appScale });
  }

  // Two presses are as far apart as the user made them, not as the page got
  // to them: a page kept busy (a long frame on a loaded machine) handles two
  // quick presses hundreds of milliseconds apart, and the engine sends the
  // next key only once the page has handled the one before.
  function pressedAt(event: KeyEventLike): number {
    return typeof event.timeStamp === "number" && event.timeStamp > 0 ? event.timeStamp : env.now();
  }

  function tryBinding(event: KeyEventLike, binding: string, action: () => unknown): boolean {
    if (!matchesBinding(event, binding)) {
      return false;
    }
    event.preventDefault();
    void action();
    return true;
  }

  // Returns false when a refused paste ends the handling of the press.
  function fixedKeys(event: KeyEventLike, altGraph: boolean): boolean {
    const state = get();
    const key =
      physicalLetterOf(event) ??
      physicalDigitOf(event, altGraph) ??
      (event.key ?? "").toLowerCase();
    const ctrl = event.ctrlKey || event.metaKey;
    const figure = selectedFigure(state);
    if (key === "v" && ctrl && state.clipboardFigure !== null) {
      return editing.pasteClipboardFigure();
    }
    if (key === "c" && ctrl && figure !== null) {
      editing.copySelectedFigure();
    } else if (key === "z" && ctrl) {
      if (figure !== null) {
        set({ activeFigureInfo: null });
      } else if (event.shiftKey) {
        root.handleRedo();
      } else {
        root.handleUndo();
      }
    } else if (key === "y" && ctrl && figure === null) {
      root.handleRedo();
    } else if (ARROWS[key] !== undefined && figure !== null) {
      editing.nudgeSelectedFigure(ARROWS[key], event.shiftKey);
    } else if ((key === "delete" || key === "backspace") && figure !== null) {
      editing.deleteSelectedFigure();
    } else if (key === "enter" && figure !== null && figure.type === "text") {
      event.preventDefault();
      editing.editTextFigure(figure);
    } else if (key === "escape" && !event.repeat) {
      if (figure !== null) {
        set({ activeFigureInfo: null });
      } else if (lastEscapeAt !== 0 && pressedAt(event) - lastEscapeAt < DOUBLE_ESCAPE_MS) {
        lastEscapeAt = 0;
        void root.invokeHideApp();
      } else {
        lastEscapeAt = pressedAt(event);
      }
    } else if (/^[1-7]$/.test(key) && ctrl) {
      choices.handleChangeColor(Number(key) - 1);
    } else {
      const tool = toolOfDigit(key);
      if (tool !== undefined) {
        choices.handleChangeTool(tool);
      }
    }
    return true;
  }

  // A key whose release went to another window (the one that hid the overlay
  // or opened the settings window) comes back flagged as a repeat on its next
  // press, once the page has the keyboard again: a repeat counts only for a
  // key the page itself saw go down.
  function pressOf(event: KeyEventLike): KeyEventLike {
    const place = placeOf(event);
    const seenDown = keysDown.has(place);
    keysDown.add(place);
    if (!event.repeat || seenDown) {
      return event;
    }
    return {
      key: event.key,
      code: event.code,
      ctrlKey: event.ctrlKey,
      shiftKey: event.shiftKey,
      altKey: event.altKey,
      metaKey: event.metaKey,
      repeat: false,
      getModifierState: (name) => event.getModifierState?.(name) === true,
      target: event.target ?? null,
      ...(event.timeStamp === undefined ? {} : { timeStamp: event.timeStamp }),
      preventDefault: () => event.preventDefault(),
    };
  }

  function handleKeyDown(event: KeyEventLike) {
    const press = pressOf(event);
    if (press.key === "AltGraph") {
      altGraphHeld = true;
    }
    let state = get();
    if (state.textEditorContainer !== null || isTypingTarget(press.target)) {
      return;
    }
    const direction = appScaleDirection(press);
    if (direction !== 0) {
      press.preventDefault();
      stepAppScale(direction);
      return;
    }
    if (press.key === "Shift" && !press.repeat) {
      set({ isShiftPressed: true });
    }
    state = get();
    if (state.isDrawing || isManipulating(state)) {
      // The engine queues keys apart from the pointer: a page kept busy by
      // the moves of a gesture gets a key pressed just after the release
      // before the release itself. Held until the release arrives, it acts
      // if it was pressed after it. A modifier has already taken effect, and
      // its own release may already have come.
      if (!MODIFIER_KEYS.has(press.key) && heldDuringGesture.length < MAX_HELD_KEYS) {
        heldDuringGesture.push({ press, altGraph: altGraphHeld });
      }
      return;
    }
    act(press, altGraphHeld);
  }

  function act(event: KeyEventLike, altGraph: boolean) {
    if (get().textEditorContainer !== null) {
      return;
    }
    if (!view.view().show_drawings) {
      const limited: [string, () => unknown][] = [
        [bindings.toolbar, root.toggleToolbar],
        [bindings.whiteboard, root.handleToggleWhiteboard],
        [bindings.drawings, root.toggleDrawings],
        [bindings.openSettings, root.invokeOpenSettings],
        [view.view().key_binding_toggle_toolbar_orientation, root.cycleToolbarOrientation],
      ];
      // Every matching binding acts, as with the drawings shown.
      limited.forEach(([binding, action]) => tryBinding(event, binding, action));
      return;
    }
    const ctrl = event.ctrlKey || event.metaKey;
    const widthIndex = WIDTH_KEYS[event.code];
    if (event.shiftKey && !ctrl && !event.repeat && widthIndex !== undefined) {
      choices.handleChangeWidth(widthIndex);
      return;
    }
    if (!fixedKeys(event, altGraph)) {
      return;
    }
    tryBinding(event, bindings.toolbar, root.toggleToolbar);
    tryBinding(event, bindings.whiteboard, root.handleToggleWhiteboard);
    if (tryBinding(event, bindings.drawings, root.toggleDrawings)) {
      return;
    }
    tryBinding(event, bindings.clearDesk, root.handleReset);
    tryBinding(event, bindings.openSettings, root.invokeOpenSettings);
    tryBinding(
      event,
      view.view().key_binding_toggle_toolbar_orientation,
      root.cycleToolbarOrientation,
    );
  }

  // The gesture ended at `releasedAt` (the release's own event time): the
  // keys held meanwhile that were pressed after it act now, in their order;
  // those pressed during the gesture stay ignored. Without the release's
  // time, none acts.
  function handleGestureEnd(releasedAt?: number) {
    const held = heldDuringGesture;
    heldDuringGesture = [];
    if (typeof releasedAt !== "number" || !(releasedAt > 0)) {
      return;
    }
    for (const { press, altGraph } of held) {
      if (typeof press.timeStamp === "number" && press.timeStamp >= releasedAt) {
        act(press, altGraph);
      }
    }
  }

  function handleKeyUp(event: Pick<KeyPress, "key"> & Partial<Pick<KeyPress, "code">>) {
    keysDown.delete(placeOf(event));
    if (event.key === "Shift") {
      set({ isShiftPressed: false });
    }
    if (event.key === "AltGraph") {
      altGraphHeld = false;
    }
  }

  // The window lost or got the keyboard: a Shift or AltGraph released while
  // another window had it never reaches us, and a press that was on its way
  // when the window hid (the Shift of the shortcut that hid it) may still
  // arrive after the blur. Nothing the page saw before is known to be held.
  function forgetKeys() {
    altGraphHeld = false;
    keysDown.clear();
    heldDuringGesture = [];
    set({ isShiftPressed: false });
  }

  return {
    handleKeyDown,
    handleKeyUp,
    handleWindowBlur: forgetKeys,
    handleWindowFocus: forgetKeys,
    handleGestureEnd,
  };
}
