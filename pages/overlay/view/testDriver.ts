// The engine's headless test driver built on the real view store: the view
// reads the start settings and every refresh by its own rules, and the
// driver answers both stores' state as one.
import type { OverlayEnvironment, OverlayState, SettingsObject } from "../engine";
import { createDriver as createEngineDriver, type Driver as EngineDriver } from "../engine/testing";
import { createOverlayView, type OverlayView } from "./overlayView";
import type { ViewState } from "./viewSettings";

export type { BridgeCall, FakeBridge, KeyOptions } from "../engine/testing";

export interface Driver extends Omit<EngineDriver, "state"> {
  view: OverlayView;
  // Both stores' state as one: the drawing store's and the view's.
  state(): OverlayState & ViewState;
}

export function createDriver(
  settings: SettingsObject = {},
  env: Partial<OverlayEnvironment> = {},
): Driver {
  const view = createOverlayView(settings);
  const driver = createEngineDriver(settings, env, view.port);
  return {
    ...driver,
    view,
    state: () => ({ ...driver.app.store.getState(), ...view.store.getState() }),
  };
}
