// A view port that is only memory, for driving the engine without the view
// store above it: it holds the facts it is given (the schema's defaults for
// the rest) and changes them as the engine asks. It reads nothing: a refresh
// is kept as it came, so the view's own reading rules stay the view's to test.
import { SETTINGS_DEFAULTS, type StoredSettings } from "../../../shared/settings";
import { createStore } from "./createStore";
import { paletteOf } from "./engineApi";
import type { EngineView, ViewPort } from "./viewPort";

export interface MemoryViewPort extends ViewPort {
  // The refresh payloads handed to the view, oldest first.
  refreshes: StoredSettings[];
}

function engineViewOf(facts: Partial<EngineView> = {}): EngineView {
  const custom_colors = facts.custom_colors ?? SETTINGS_DEFAULTS.custom_colors;
  return {
    show_tool_bar: SETTINGS_DEFAULTS.show_tool_bar,
    show_whiteboard: SETTINGS_DEFAULTS.show_whiteboard,
    show_drawings: SETTINGS_DEFAULTS.show_drawings,
    toolbar_orientation: SETTINGS_DEFAULTS.toolbar_orientation,
    app_scale: SETTINGS_DEFAULTS.app_scale,
    key_binding_toggle_toolbar_orientation:
      SETTINGS_DEFAULTS.key_binding_toggle_toolbar_orientation,
    custom_colors,
    position: { x: SETTINGS_DEFAULTS.tool_bar_x, y: SETTINGS_DEFAULTS.tool_bar_y },
    palette: paletteOf(custom_colors),
    hiddenForScreenshot: false,
    updateNotice: null,
    saveRefused: null,
    ...facts,
  };
}

export function createMemoryViewPort(facts: Partial<EngineView> = {}): MemoryViewPort {
  const store = createStore(engineViewOf(facts));
  const refreshes: StoredSettings[] = [];
  return {
    refreshes,
    view: store.getState,
    change: store.setState,
    subscribe: store.subscribe,
    refresh(payload) {
      refreshes.push(payload);
    },
  };
}
