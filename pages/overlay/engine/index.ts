// The drawing engine's public face: everything the layers above it use. The
// figure model and constants, pure geometry, the renderer, the overlay's
// state and its selectors, the environment the engine is built with, the
// controller that owns them, and the port through which the engine reads and
// changes the view facts it acts on (the view itself lives in the view store
// above). Nothing in the engine imports React; nothing above it imports one of
// its layers directly (ESLint holds both).
export * from "./model";
export * from "./geometry";
export * from "./store/scheduler";
export * from "./render";
export { createStore, type Listener, type Store } from "./store/createStore";
export type { MeasureOptions, OverlayBridge, OverlayEnvironment } from "./store/environment";
export {
  CHOICE_SETTINGS_KEYS,
  selectedFigure,
  TOOLS,
  type ChoiceSettingsKey,
  type ChoiceState,
  type DrawingState,
  type OverlayState,
  type RainbowSettings,
  type TextEditorRecord,
  type TextSettings,
  type Tool,
} from "./store/overlayState";
export type { EngineView, EngineViewKey, UpdateNotice, ViewPort } from "./store/viewPort";
export { DEFAULT_MAX_STROKE_WIDTH, type SettingsObject } from "./store/settingsRules";
export type { KeyEventLike } from "./interaction/keyboard";
export { createOverlayController, type OverlayController } from "./interaction/controller";
export { isManipulating } from "./interaction/pointer";
