// Narrow subscriptions to the overlay's stores: a component re-renders only
// when the value it selects changes, so pointer moves re-render only what
// they touch.
import { createContext, useContext, useSyncExternalStore } from "react";
import type { OverlayState, Store } from "../engine";
import type { ViewState } from "./viewSettings";

export function useOverlayState<T>(
  store: Store<OverlayState>,
  select: (state: OverlayState) => T,
): T {
  return useSyncExternalStore(store.subscribe, () => select(store.getState()));
}

export function useView<T>(store: Store<ViewState>, select: (view: ViewState) => T): T {
  return useSyncExternalStore(store.subscribe, () => select(store.getState()));
}

// The view store for the components under OverlayApp, which provides it.
export const ViewContext = createContext<Store<ViewState> | null>(null);

// One member of the view by its name (a setting's by its settings key, typed
// by the schema): what a component below OverlayApp reads the view with.
export function useSetting<K extends keyof ViewState>(key: K): ViewState[K] {
  const store = useContext(ViewContext);
  if (store === null) {
    throw new Error("view settings are read inside OverlayApp");
  }
  return useView(store, (view) => view[key]);
}
