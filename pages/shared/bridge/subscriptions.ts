// Event subscriptions for the facade: one listener per subscription, whose
// deliveries stop the moment it is unsubscribed.
import { listen } from "./shell";

export type Unsubscribe = () => void;
// The callback's answer goes back to the native side when it asks for one.
export type Subscribe<T> = (callback: (payload: T) => unknown) => Unsubscribe;

// Deliveries stop the moment the returned function is called, even while the
// shell's unlisten is still on its way. Until then a failed registration stays
// the page's unhandled rejection; afterwards it is of no interest.
export function listenToEvent<T>(name: string, callback: (payload: T) => unknown): Unsubscribe {
  let active = true;
  const registration = listen<T>(name, (event) => (active ? callback(event.payload) : undefined));
  return () => {
    if (!active) {
      return;
    }
    active = false;
    registration.then((unlisten) => unlisten()).catch(() => undefined);
  };
}
