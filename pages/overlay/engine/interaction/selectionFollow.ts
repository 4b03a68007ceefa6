// Setting a selection makes the active choices follow the selected figure:
// its colour, width and text style, on every selection step (a drag and a
// resize too). Its arrow, shape and line-style options do not follow here:
// the toolbar copies those through its handlers when another figure is
// selected, as it opens that figure's popover (FloatingToolbar.tsx), and
// both read the figure through `figureOptionsOf`.
import { figureOptionsOf, type Figure } from "../store/engineApi";
import type { OverlayState, Selection } from "../store/overlayState";
import { clampStrokeWidth, penWidthOf } from "../store/settingsRules";

export function selectPatch(
  state: OverlayState,
  selection: Selection | null,
): Partial<OverlayState> {
  const figure =
    selection === null ? undefined : state.allFigures.find((f) => f.id === selection.id);
  if (figure === undefined) {
    return { activeFigureInfo: selection };
  }
  return { activeFigureInfo: selection, ...choicesOf(state, figure) };
}

function choicesOf(state: OverlayState, figure: Figure): Partial<OverlayState> {
  const patch: Partial<OverlayState> = {
    activeColorIndex: figure.colorIndex,
    activeWidthIndex: figure.widthIndex,
  };
  const text = figureOptionsOf(figure).textStyle;
  if (figure.type === "text") {
    // Kept when equal, so a drag step does not re-render the toolbar.
    const current = state.textSettings as unknown as Record<string, unknown>;
    if (text !== undefined && Object.entries(text).some(([key, value]) => current[key] !== value)) {
      patch.textSettings = text;
    }
  } else {
    patch.customWidth = clampStrokeWidth(
      figure.strokeWidth ?? penWidthOf(figure.widthIndex),
      state.maxStrokeWidth,
    );
  }
  return patch;
}
