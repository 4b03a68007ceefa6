// Setting a selection makes the active choices follow the selected figure.
import type { Figure } from "../store/engineApi";
import type { OverlayState, Selection, TextSettings } from "../store/overlayState";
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
  if (figure.type === "text") {
    const text: TextSettings = {
      fontFamily: figure.fontFamily ?? "Excalifont",
      fontSize: figure.fontSize ?? 42,
      bold: figure.bold ?? false,
      italic: figure.italic ?? false,
      underline: figure.underline ?? false,
      strikethrough: figure.strikethrough ?? false,
    };
    // Kept when equal, so a drag step does not re-render the toolbar.
    const current = state.textSettings as unknown as Record<string, unknown>;
    if (Object.entries(text).some(([key, value]) => current[key] !== value)) {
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
