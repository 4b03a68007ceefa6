// The facade the pages call instead of the shell: one method per native
// command, one subscription per native event. Arguments pass through
// unchanged; checking them is the native side's job.
import { COMMAND_NAMES as C, EVENT_NAMES as E } from "./names";
import { invoke, listen } from "./shell";

export type Unsubscribe = () => void;
export type Subscribe<T> = (callback: (payload: T) => void) => Unsubscribe;

// Event payloads as the native side sends them; the pages that read them own
// their exact shapes.
export type SettingsPayload = Record<string, unknown>;
export type UpdateNotice = Record<string, unknown>;

export interface ElectronApi {
  isMac: boolean;
  invokeHideApp(): Promise<unknown>;
  invokeQuitApp(): Promise<unknown>;
  invokeOpenSettings(): Promise<unknown>;
  invokeGetSettings(): Promise<unknown>;
  invokeSetSettings(settings: unknown): Promise<unknown>;
  getSystemLanguage(): Promise<unknown>;
  getSystemFonts(): Promise<unknown>;
  takeScreenshot(): Promise<unknown>;
  reportStartupMetric(metric: unknown): Promise<unknown>;
  getConfiguration(): Promise<unknown>;
  closeSettingsWindow(): Promise<unknown>;
  setShortcut(key: unknown, value: unknown): Promise<unknown>;
  canRegisterShortcut(value: unknown): Promise<unknown>;
  setLaunchOnLogin(value: unknown): Promise<unknown>;
  resetToOriginals(): Promise<unknown>;
  resetShortcutsTab(): Promise<unknown>;
  setShowDrawingBorder(value: unknown): Promise<unknown>;
  setShowWhiteboard(value: unknown): Promise<unknown>;
  setWhiteboardStyle(value: unknown): Promise<unknown>;
  setWhiteboardBackgroundColor(value: unknown): Promise<unknown>;
  setWhiteboardPatternColor(value: unknown): Promise<unknown>;
  setWhiteboardPatternStyle(value: unknown): Promise<unknown>;
  setToolbarBackgroundColor(value: unknown): Promise<unknown>;
  setToolbarOrientation(value: unknown): Promise<unknown>;
  setMagneticBorder(value: unknown): Promise<unknown>;
  setTheme(value: unknown): Promise<unknown>;
  setLanguage(value: unknown): Promise<unknown>;
  getVersion(): Promise<unknown>;
  checkForUpdates(): Promise<unknown>;
  openExternal(url: unknown): Promise<unknown>;
  getScreenshotFolder(): Promise<unknown>;
  setScreenshotFolder(): Promise<unknown>;
  resetCustomColors(): Promise<unknown>;
  setAppScale(value: unknown): Promise<unknown>;
  setToolbarItem(itemKey: unknown, itemConfig: unknown): Promise<unknown>;
  resetToolbarItems(): Promise<unknown>;
  setMaxStrokeWidth(value: unknown): Promise<unknown>;
  onNavigateTab: Subscribe<string>;
  onRefreshSettings: Subscribe<SettingsPayload>;
  onResetScreen: Subscribe<null>;
  onToggleToolbar: Subscribe<null>;
  onToggleWhiteboard: Subscribe<null>;
  onHideForScreenshot: Subscribe<null>;
  onShowAfterScreenshot: Subscribe<null>;
  onUpdateAvailable: Subscribe<UpdateNotice>;
}

export type SubscriptionName = Extract<keyof ElectronApi, `on${string}`>;

// Deliveries stop the moment the returned function is called, even while the
// shell's unlisten is still on its way. Until then a failed registration stays
// the page's unhandled rejection; afterwards it is of no interest.
export function listenToEvent<T>(name: string, callback: (payload: T) => void): Unsubscribe {
  let active = true;
  const registration = listen<T>(name, (event) => {
    if (active) {
      callback(event.payload);
    }
  });
  return () => {
    if (!active) {
      return;
    }
    active = false;
    registration.then((unlisten) => unlisten()).catch(() => undefined);
  };
}

const subscribe =
  <T>(name: string): Subscribe<T> =>
  (callback) =>
    listenToEvent<T>(name, callback);

// Methods without parameters ignore what they are called with and always send
// an empty argument object.
export function createElectronApi(isMac: boolean): ElectronApi {
  return {
    isMac,
    invokeHideApp: () => invoke(C.HIDE_APP, {}),
    invokeQuitApp: () => invoke(C.QUIT_APP, {}),
    invokeOpenSettings: () => invoke(C.OPEN_SETTINGS, {}),
    invokeGetSettings: () => invoke(C.GET_SETTINGS, {}),
    invokeSetSettings: (settings) => invoke(C.SET_SETTINGS, { newSettings: settings }),
    getSystemLanguage: () => invoke(C.GET_SYSTEM_LANGUAGE, {}),
    getSystemFonts: () => invoke(C.GET_SYSTEM_FONTS, {}),
    takeScreenshot: () => invoke(C.TAKE_SCREENSHOT, {}),
    // A metric that cannot be delivered is not worth a console line.
    reportStartupMetric: (metric) => invoke(C.STARTUP_METRIC, { metric }).catch(() => undefined),
    getConfiguration: () => invoke(C.GET_CONFIGURATION, {}),
    closeSettingsWindow: () => invoke(C.SETTINGS_CLOSE_WINDOW, {}),
    setShortcut: (key, value) => invoke(C.SET_SHORTCUT, { key, value }),
    canRegisterShortcut: (value) => invoke(C.CAN_REGISTER_SHORTCUT, { value }),
    setLaunchOnLogin: (value) => invoke(C.SET_LAUNCH_ON_LOGIN, { value }),
    resetToOriginals: () => invoke(C.RESET_TO_ORIGINALS, {}),
    resetShortcutsTab: () => invoke(C.RESET_SHORTCUTS_TAB, {}),
    setShowDrawingBorder: (value) => invoke(C.SET_SHOW_DRAWING_BORDER, { value }),
    setShowWhiteboard: (value) => invoke(C.SET_SHOW_WHITEBOARD, { value }),
    setWhiteboardStyle: (value) => invoke(C.SET_WHITEBOARD_STYLE, { value }),
    setWhiteboardBackgroundColor: (value) => invoke(C.SET_WHITEBOARD_BACKGROUND_COLOR, { value }),
    setWhiteboardPatternColor: (value) => invoke(C.SET_WHITEBOARD_PATTERN_COLOR, { value }),
    setWhiteboardPatternStyle: (value) => invoke(C.SET_WHITEBOARD_PATTERN_STYLE, { value }),
    setToolbarBackgroundColor: (value) => invoke(C.SET_TOOLBAR_BACKGROUND_COLOR, { value }),
    setToolbarOrientation: (value) => invoke(C.SET_TOOLBAR_ORIENTATION, { value }),
    setMagneticBorder: (value) => invoke(C.SET_MAGNETIC_BORDER, { value }),
    setTheme: (value) => invoke(C.SET_THEME, { value }),
    setLanguage: (value) => invoke(C.SET_LANGUAGE, { value }),
    getVersion: () => invoke(C.GET_APP_VERSION, {}),
    checkForUpdates: () => invoke(C.CHECK_FOR_UPDATES, {}),
    openExternal: (url) => invoke(C.OPEN_EXTERNAL_URL, { url }),
    getScreenshotFolder: () => invoke(C.GET_SCREENSHOT_FOLDER, {}),
    setScreenshotFolder: () => invoke(C.SET_SCREENSHOT_FOLDER, {}),
    resetCustomColors: () => invoke(C.RESET_CUSTOM_COLORS, {}),
    setAppScale: (value) => invoke(C.SET_APP_SCALE, { value }),
    setToolbarItem: (itemKey, itemConfig) => invoke(C.SET_TOOLBAR_ITEM, { itemKey, itemConfig }),
    resetToolbarItems: () => invoke(C.RESET_TOOLBAR_ITEMS, {}),
    setMaxStrokeWidth: (value) => invoke(C.SET_MAX_STROKE_WIDTH, { value }),
    onNavigateTab: subscribe<string>(E.SETTINGS_NAVIGATE_TAB),
    onRefreshSettings: subscribe<SettingsPayload>(E.REFRESH_SETTINGS),
    onResetScreen: subscribe<null>(E.RESET_SCREEN),
    onToggleToolbar: subscribe<null>(E.TOGGLE_TOOLBAR),
    onToggleWhiteboard: subscribe<null>(E.TOGGLE_WHITEBOARD),
    onHideForScreenshot: subscribe<null>(E.HIDE_FOR_SCREENSHOT),
    onShowAfterScreenshot: subscribe<null>(E.SHOW_AFTER_SCREENSHOT),
    onUpdateAvailable: subscribe<UpdateNotice>(E.UPDATE_AVAILABLE),
  };
}
