// The facade the pages call instead of the shell: one method per native
// command, one subscription per native event. Both, with the request and
// answer types, are generated from the native tables (contract.gen.ts).
import type { ElectronApi } from "./contract.gen";

export { createElectronApi } from "./contract.gen";
export type {
  CommandAnswers,
  CommandRequests,
  ElectronApi,
  PageConfiguration,
  ScreenshotResult,
  Settings,
  SettingsKey,
  SettingsView,
  UpdateCheckResult,
  UpdateNotice,
} from "./contract.gen";
export { listenToEvent, type Subscribe, type Unsubscribe } from "./subscriptions";

// Event payloads as the native side sends them; the pages that read them
// check their exact shapes.
export type SettingsPayload = Record<string, unknown>;

export type SubscriptionName = Extract<keyof ElectronApi, `on${string}`>;
