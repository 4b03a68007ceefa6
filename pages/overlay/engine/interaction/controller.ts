// Everything the overlay page does, without React: the model, the root
// operations, the pointer, keyboard and wheel handlers. The page's components
// call these; a test drives them directly. The view store above hands it the
// port to the view facts it acts on.
import { createOverlayModel, createRootOperations, type OverlayModel } from "../store/overlayStore";
import type { OverlayEnvironment } from "../store/environment";
import type { SettingsObject } from "../store/settingsRules";
import type { ViewPort } from "../store/viewPort";
import { createChoiceHandlers } from "./choices";
import { createEditingHandlers } from "./editing";
import { createKeyboard, pageBindingsOf } from "./keyboard";
import { createPointerHandlers } from "./pointer";
import { createSizeWheel } from "./sizeWheel";

export function createOverlayController(
  settings: SettingsObject,
  env: OverlayEnvironment,
  view: ViewPort,
) {
  const model: OverlayModel = createOverlayModel(settings, env, view);
  const root = createRootOperations(model);
  const choices = createChoiceHandlers(model);
  const editing = createEditingHandlers(model);
  const pointer = createPointerHandlers(model);
  const wheel = createSizeWheel(model, choices);
  const keyboard = createKeyboard(model, pageBindingsOf(settings), root, choices, editing);
  return {
    model,
    store: model.store,
    ...root,
    ...choices,
    ...editing,
    handleMouseDown: pointer.handleMouseDown,
    // `shiftKey`: whether Shift was down when the pointer moved, as the
    // pointer event says. The moves of a gesture are drawn with that: on a
    // busy page a Shift pressed just after the release (or let go just
    // after it) reaches the page before the gesture's last moves.
    handleMouseMove(point: { x: number; y: number }, shiftKey?: boolean) {
      if (shiftKey !== undefined && shiftKey !== model.get().isShiftPressed) {
        model.set({ isShiftPressed: shiftKey });
      }
      pointer.handleMouseMove(point);
    },
    // `releasedAt`: the release's own event time, which tells the keys
    // pressed after it from those pressed during the gesture.
    handleMouseUp(point: { x: number; y: number }, releasedAt?: number) {
      pointer.handleMouseUp(point);
      keyboard.handleGestureEnd(releasedAt);
    },
    handleWheel: wheel.handleWheel,
    setMouseCoordinates(mouseCoordinates: { x: number; y: number }) {
      model.set({ mouseCoordinates });
    },
    ...keyboard,
    // Sends a pending toolbar save now (the toolbar's close button uses it).
    flushPendingSave: () => model.saver.flush(),
    updateRainbowColorDeg(rainbowColorDeg: number) {
      // Stored without a notification: the canvas reports it while drawing.
      model.store.getState().rainbowColorDeg = rainbowColorDeg;
    },
    // Starts the debounced save; the answer stops it and every timer. Nothing
    // is saved for the state the page starts with.
    connect(): () => void {
      const stopSaving = model.saver.watch();
      return () => {
        stopSaving();
        pointer.dispose();
        wheel.dispose();
      };
    },
  };
}

export type OverlayController = ReturnType<typeof createOverlayController>;
