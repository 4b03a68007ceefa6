// The root components' subscription to the native events.
import { useEffect, useLayoutEffect, useRef } from "react";
import type { ElectronApi, SubscriptionName, Unsubscribe } from "../pageBridge";

type CallbackOf<K extends SubscriptionName> = Parameters<ElectronApi[K]>[0];

export type NativeEventHandlers = { [K in SubscriptionName]?: CallbackOf<K> };

// `getHandlers` is read anew on every delivery, so callbacks see the page's
// latest state; the set of subscribed names is the one of the first render.
export function useNativeEvents(getHandlers: () => NativeEventHandlers): void {
  const latest = useRef(getHandlers);
  // After every commit, before any later delivery (deliveries are tasks).
  useLayoutEffect(() => {
    latest.current = getHandlers;
  });

  useEffect(() => {
    // Read as a plain object: a page may run without the facade, or with an
    // older one that lacks a member.
    const api = window.electronAPI as unknown as Record<string, unknown> | undefined;
    const unsubscribes: Unsubscribe[] = [];
    for (const [name, handler] of Object.entries(latest.current())) {
      const subscribe = api?.[name];
      if (typeof handler !== "function" || typeof subscribe !== "function") {
        continue;
      }
      const forward = (payload: unknown) => {
        const current: unknown = (latest.current() as Record<string, unknown>)[name];
        // The answer goes back to the native side when it asks for one.
        return typeof current === "function" ? (current(payload) as unknown) : undefined;
      };
      const unsubscribe: unknown = (subscribe as (callback: typeof forward) => unknown)(forward);
      if (typeof unsubscribe === "function") {
        unsubscribes.push(unsubscribe as Unsubscribe);
      }
    }
    return () => {
      for (const unsubscribe of unsubscribes) {
        unsubscribe();
      }
    };
  }, []);
}
