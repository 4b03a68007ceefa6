// The overlay's view store: how the page looks and shows (theme, language,
// the toolbar's and whiteboard's looks and visibility, the toolbar's place and
// orientation, the app scale, the palette, the drawing border, the screenshot
// flag and the update notice). It lives above the drawing engine and hands the
// engine, when the engine is built, the port to the facts it acts on.
import { createStore, type SettingsObject, type Store, type ViewPort } from "../engine";
import { refreshedView, startViewOf, type ViewState } from "./viewSettings";

export interface OverlayView {
  store: Store<ViewState>;
  // What the engine is handed.
  port: ViewPort;
}

export function createOverlayView(settings: SettingsObject): OverlayView {
  const store = createStore(startViewOf(settings));
  return {
    store,
    port: {
      view: store.getState,
      change: store.setState,
      subscribe: store.subscribe,
      refresh(payload) {
        const safe = payload !== null && typeof payload === "object" ? payload : {};
        store.setState(refreshedView(store.getState(), safe));
      },
    },
  };
}
