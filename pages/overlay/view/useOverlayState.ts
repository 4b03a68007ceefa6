// Narrow subscriptions to the overlay's stores: a component re-renders only
// when the value it selects changes, so pointer moves re-render only what
// they touch.
import { createContext, useContext, useSyncExternalStore } from "react";
import type { LookKey, OverlayState, PageLook, Store } from "../engine";

export function useOverlayState<T>(
  store: Store<OverlayState>,
  select: (state: OverlayState) => T,
): T {
  return useSyncExternalStore(store.subscribe, () => select(store.getState()));
}

export function useLook<T>(store: Store<PageLook>, select: (look: PageLook) => T): T {
  return useSyncExternalStore(store.subscribe, () => select(store.getState()));
}

// The view store for the components under OverlayApp, which provides it.
export const LookContext = createContext<Store<PageLook> | null>(null);

// One look setting by its key, typed by the schema: what a component below
// OverlayApp reads a look setting with.
export function useSetting<K extends LookKey | "systemLocale">(key: K): PageLook[K] {
  const store = useContext(LookContext);
  if (store === null) {
    throw new Error("look settings are read inside OverlayApp");
  }
  return useLook(store, (look) => look[key]);
}
