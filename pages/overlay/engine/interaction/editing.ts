// Text commit and re-edit, the clipboard, deletion and nudging.
import { centerFigureAt, PASTE_INTERVAL_MS, textStyleOf, type Figure } from "../store/engineApi";
import type { OverlayModel } from "../store/overlayStore";
import { selectedFigure } from "../store/overlayState";
import { colorPairOf } from "../store/settingsRules";
import { recordAction } from "../store/undo";
import { changedInPlace, markChanged } from "./figureChanges";
import { selectPatch } from "./selectionFollow";

export type NudgeDirection = "left" | "right" | "up" | "down";

const NUDGE: Record<NudgeDirection, [number, number]> = {
  left: [-1, 0],
  right: [1, 0],
  up: [0, -1],
  down: [0, 1],
};

// Trailing white space and zero-width characters.
const TRAILING = /(?:\s|\u200B|\u200C|\u200D|\uFEFF)+$/u;

export function trimEditorText(text: string): string {
  return text.replace(TRAILING, "");
}

export function createEditingHandlers(model: OverlayModel) {
  const { env, get, set, view } = model;
  let lastPasteAt = -Infinity;

  // Only an open editor commits: a blur that arrives after the desk was
  // cleared (or the drawings hidden) finds none and adds nothing.
  function handleTextEditorBlur(rawText: string) {
    const state = get();
    const editor = state.textEditorContainer;
    if (editor === null) {
      return;
    }
    const text = trimEditorText(rawText ?? "");
    if (text === "") {
      set({ textEditorContainer: null });
      return;
    }
    const [width, height] = env.measureText(text, editor.widthIndex, {
      fontSize: editor.fontSize,
      fontFamily: editor.fontFamily,
      bold: editor.bold,
      italic: editor.italic,
    });
    const figure = {
      id: env.newId(),
      type: "text",
      colorIndex: editor.colorIndex,
      ...colorPairOf(view.view().palette, editor.colorIndex),
      widthIndex: editor.widthIndex,
      rainbowColorDeg: editor.rainbowColorDeg,
      rainbowSpeed: editor.rainbowSpeed || 1,
      text,
      points: [[editor.startAt[0], editor.startAt[1]]],
      scale: editor.scale,
      width,
      height,
      fontFamily: editor.fontFamily,
      fontSize: editor.fontSize,
      bold: editor.bold,
      italic: editor.italic,
      underline: editor.underline,
      strikethrough: editor.strikethrough,
    } as unknown as Figure;
    set({
      textEditorContainer: null,
      allFigures: [...state.allFigures, figure],
      ...recordAction(state, "add", [figure]),
    });
  }

  function editTextFigure(figure: Figure) {
    const state = get();
    if (figure.type !== "text") {
      return;
    }
    const [x, y] = figure.points[0] as [number, number];
    set({
      textEditorContainer: {
        isActive: true,
        startAt: [x, y],
        colorIndex: figure.colorIndex,
        widthIndex: figure.widthIndex,
        rainbowColorDeg: figure.rainbowColorDeg ?? state.rainbowColorDeg,
        rainbowSpeed: figure.rainbowSpeed || 1,
        text: figure.text ?? "",
        scale: figure.scale ?? 1,
        ...textStyleOf(figure),
      },
      activeFigureInfo: null,
      allFigures: state.allFigures.filter((f) => f !== figure),
      ...recordAction(state, "remove", [figure]),
    });
  }

  function handleDoubleClick() {
    const figure = selectedFigure(get());
    if (figure !== null && figure.type === "text") {
      editTextFigure(figure);
    }
  }

  function copySelectedFigure() {
    const figure = selectedFigure(get());
    if (figure !== null) {
      set({
        clipboardFigure: { ...figure, points: figure.points.map((point) => [...point]) } as Figure,
      });
    }
  }

  // Answers whether the paste was carried out.
  function pasteClipboardFigure(): boolean {
    const state = get();
    const clip = state.clipboardFigure;
    if (clip === null) {
      return false;
    }
    const now = env.now();
    if (now - lastPasteAt < PASTE_INTERVAL_MS) {
      return false;
    }
    lastPasteAt = now;
    const { x, y } = state.mouseCoordinates;
    const copy = { ...clip, id: env.newId(), points: centerFigureAt(clip, x, y) } as Figure;
    const next = { ...state, allFigures: [...state.allFigures, copy] };
    set({
      allFigures: next.allFigures,
      ...selectPatch(next, {
        id: copy.id,
        x,
        y,
        dragging: false,
        resizing: false,
        resizingDotName: null,
      }),
      ...recordAction(state, "add", [copy]),
    });
    return true;
  }

  function deleteSelectedFigure() {
    const state = get();
    const figure = selectedFigure(state);
    if (figure === null) {
      return;
    }
    set({
      allFigures: state.allFigures.filter((f) => f !== figure),
      activeFigureInfo: null,
      ...recordAction(state, "remove", [figure]),
    });
  }

  function nudgeSelectedFigure(direction: NudgeDirection, shift: boolean) {
    const state = get();
    const figure = selectedFigure(state);
    if (figure === null) {
      return;
    }
    const step = shift ? 10 : 2;
    const [dx, dy] = NUDGE[direction];
    for (const point of figure.points) {
      point[0] = (point[0] ?? 0) + dx * step;
      point[1] = (point[1] ?? 0) + dy * step;
    }
    markChanged(figure);
    set(changedInPlace(state));
  }

  return {
    handleTextEditorBlur,
    editTextFigure,
    handleDoubleClick,
    copySelectedFigure,
    pasteClipboardFigure,
    deleteSelectedFigure,
    nudgeSelectedFigure,
  };
}
