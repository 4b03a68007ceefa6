// The debounced save of the toolbar state: nine watched values, ten keys sent,
// 300 ms after the last change of a burst. Nothing is sent at start.
import type { Store } from "./createStore";
import type { OverlayEnvironment } from "./environment";
import type { OverlayState } from "./overlayState";
import type { Settings } from "../../../shared/settings";
import type { EngineView, ViewPort } from "./viewPort";

export const SAVE_DELAY_MS = 300;
// The native store's refusal of a save that would grow the file past 4 MiB
// (src/settings/settings_store.hpp): only a file grown by hand gets there,
// and then every change is refused, so the user is told.
export const SETTINGS_TOO_LARGE = "settings not written: the file would grow past 4 MiB";
// The close button waits at most this long for the last save.
export const FLUSH_WAIT_MS = 1000;

// Five watched in the drawing store, four in the view.
const WATCHED = [
  "activeTool",
  "activeColorIndex",
  "activeWidthIndex",
  "customWidth",
  "lastActiveFigure",
] as const satisfies readonly (keyof OverlayState)[];
const WATCHED_VIEW = [
  "show_whiteboard",
  "show_drawings",
  "show_tool_bar",
  "position",
] as const satisfies readonly (keyof EngineView)[];

export function toolbarKeys(state: OverlayState, view: Readonly<EngineView>): Partial<Settings> {
  return {
    show_whiteboard: view.show_whiteboard,
    show_drawings: view.show_drawings,
    show_tool_bar: view.show_tool_bar,
    tool_bar_active_tool: state.activeTool,
    tool_bar_active_color_index: state.activeColorIndex,
    tool_bar_active_weight_index: state.activeWidthIndex,
    tool_bar_custom_width: state.customWidth,
    tool_bar_default_figure: state.lastActiveFigure,
    tool_bar_x: view.position.x,
    tool_bar_y: view.position.y,
  };
}

export interface SettingsSaver {
  save(partial: Partial<Settings>): Promise<unknown>;
  // Starts watching from the current state; answers the stop function, which
  // also drops a pending save.
  watch(): () => void;
  // Sends a pending toolbar save now; resolves when it is answered (or failed).
  flush(): Promise<void>;
  hasPending(): boolean;
  // A toolbar change the native store has not answered yet: waiting for its
  // delay, or sent.
  isUnsaved(): boolean;
}

export function createSettingsSaver(
  store: Store<OverlayState>,
  view: ViewPort,
  env: OverlayEnvironment,
): SettingsSaver {
  let timer: ReturnType<typeof setTimeout> | null = null;
  let seen = store.getState();
  let seenView = view.view();
  let toldTooLarge = false;
  let unanswered = 0;

  const save = (partial: Partial<Settings>): Promise<unknown> => {
    env.log("Renderer -> Main: Invoke Set Settings");
    // The page keeps its state; of the failures, only a file too large to
    // grow is said (a read-only file is the user's way to keep it as it is).
    return env.bridge.invokeSetSettings(partial).catch((error: unknown) => {
      if (String(error) === SETTINGS_TOO_LARGE && !toldTooLarge) {
        toldTooLarge = true;
        view.change({ saveRefused: String(error) });
      }
    });
  };

  const fire = (): Promise<unknown> => {
    timer = null;
    unanswered += 1;
    return save(toolbarKeys(store.getState(), view.view())).finally(() => {
      unanswered -= 1;
    });
  };

  const onChange = () => {
    const state = store.getState();
    const current = view.view();
    const changed =
      WATCHED.some((key) => !Object.is(state[key], seen[key])) ||
      WATCHED_VIEW.some((key) => !Object.is(current[key], seenView[key]));
    seen = state;
    seenView = current;
    if (!changed) {
      return;
    }
    if (timer !== null) {
      clearTimeout(timer);
    }
    timer = setTimeout(() => void fire(), SAVE_DELAY_MS);
  };

  return {
    save,
    async flush() {
      if (timer === null) {
        return;
      }
      clearTimeout(timer);
      await fire();
    },
    hasPending: () => timer !== null,
    isUnsaved: () => timer !== null || unanswered > 0,
    watch() {
      seen = store.getState();
      seenView = view.view();
      const unsubscribe = store.subscribe(onChange);
      const unsubscribeView = view.subscribe(onChange);
      return () => {
        unsubscribe();
        unsubscribeView();
        if (timer !== null) {
          clearTimeout(timer);
          timer = null;
        }
      };
    },
  };
}
