// The pages' bridge to the native side, loaded by both pages before their own
// code: evaluating this module installs window.electronAPI, so it exists
// before any page code runs.
import { createElectronApi, type ElectronApi } from "./bridge/electronApi";
import { isMacPlatform, platformText } from "./bridge/platform";

declare global {
  interface Window {
    electronAPI: ElectronApi;
  }
}

export const isMac: boolean = isMacPlatform(platformText());

export const electronAPI: ElectronApi = createElectronApi(isMac);

if (typeof window !== "undefined") {
  window.electronAPI = electronAPI;
}

export {
  COMMAND_NAMES,
  EVENT_NAMES,
  LANGUAGE_CODES,
  PAGE_DEFAULT_KEYS,
  SETTINGS_KEYS,
  TOOL_IDS,
  TOOLBAR_ITEM_KEYS,
} from "./bridge/contract.gen";
export type { CommandName, EventName, LanguageCode, ToolId } from "./bridge/contract.gen";
export { listenToEvent } from "./bridge/electronApi";
export type {
  CommandAnswers,
  CommandRequests,
  ElectronApi,
  PageConfiguration,
  Settings,
  SettingsKey,
  SettingsPayload,
  SettingsView,
  Subscribe,
  SubscriptionName,
  Unsubscribe,
  UpdateNotice,
} from "./bridge/electronApi";
export { emit, emitTo, invoke, listen, once, pageDataText } from "./bridge/shell";
export type {
  CommandArgs,
  EventHandler,
  ShellBridge,
  ShellEvent,
  UnlistenFn,
} from "./bridge/shell";
export { initPageErrorReporting, RELEASE, SENTRY_DSN } from "./bridge/errorReporting";
export type { PageName } from "./bridge/errorReporting";
export * from "./translations";
