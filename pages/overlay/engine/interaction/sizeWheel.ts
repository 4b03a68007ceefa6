// Shift + wheel: one notch makes the stroke width or the font size one unit
// larger or smaller, and a badge by the cursor shows the new size for a moment.
import { computeSizeStep, resolveSizeTarget, wheelStepDirection } from "../store/sizeStep";
import type { OverlayModel } from "../store/overlayStore";
import { selectedFigure } from "../store/overlayState";
import type { createChoiceHandlers } from "./choices";

export const SIZE_FEEDBACK_MS = 1100;

export interface WheelInput {
  deltaX: number;
  deltaY: number;
  shiftKey: boolean;
  pageX: number;
  pageY: number;
}

export function createSizeWheel(
  model: OverlayModel,
  choices: ReturnType<typeof createChoiceHandlers>,
) {
  const { get, set } = model;
  let feedbackTimer: ReturnType<typeof setTimeout> | null = null;

  function showSizeFeedback(label: string) {
    set({ sizeFeedback: { label } });
    if (feedbackTimer !== null) {
      clearTimeout(feedbackTimer);
    }
    feedbackTimer = setTimeout(() => {
      feedbackTimer = null;
      set({ sizeFeedback: null });
    }, SIZE_FEEDBACK_MS);
  }

  // Answers whether the event was used (its default is then to be cancelled).
  function handleWheel(event: WheelInput): boolean {
    if (!event.shiftKey) {
      return false;
    }
    const state = get();
    const figure = selectedFigure(state);
    const direction = wheelStepDirection(event);
    const target = resolveSizeTarget({ activeTool: state.activeTool, activeFigure: figure });
    if (direction === 0 || !target) {
      return false;
    }
    set({ mouseCoordinates: { x: event.pageX, y: event.pageY } });
    const editor = state.textEditorContainer;
    const currentFontSize =
      figure?.type === "text" ? figure.fontSize : (editor?.fontSize ?? state.textSettings.fontSize);
    const currentStrokeWidth =
      figure !== null && figure.type !== "text" ? figure.strokeWidth : state.customWidth;
    const step = computeSizeStep({
      target,
      direction,
      currentStrokeWidth,
      currentFontSize,
      minStrokeWidth: 1,
      maxStrokeWidth: state.maxStrokeWidth,
    });
    if (!step) {
      return true;
    }
    if (target === "text") {
      choices.handleChangeTextSettings({ ...get().textSettings, fontSize: step.nextValue });
      const open = get().textEditorContainer;
      if (open !== null) {
        set({ textEditorContainer: { ...open, fontSize: step.nextValue } });
      }
    } else {
      choices.handleChangeCustomWidth(step.nextValue);
    }
    showSizeFeedback(step.label);
    return true;
  }

  return {
    handleWheel,
    dispose() {
      if (feedbackTimer !== null) {
        clearTimeout(feedbackTimer);
      }
    },
  };
}
