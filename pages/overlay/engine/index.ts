// The drawing engine's public face: everything the layers above it use. The
// figure model and constants, pure geometry, the renderer, the overlay's
// state and its selectors, the environment the engine is built with, the
// controller that owns them, and how the page's look is read from the
// settings (the look itself lives in the view store above). Nothing in the engine imports React; nothing
// above it imports one of its layers directly (ESLint holds both).
export * from "./model";
export * from "./geometry";
export * from "./store/scheduler";
export * from "./render";
export { createStore, type Listener, type Store } from "./store/createStore";
export type { MeasureOptions, OverlayBridge, OverlayEnvironment } from "./store/environment";
export {
  selectedFigure,
  TOOLS,
  type ArrowSettings,
  type ChoiceState,
  type DrawingState,
  type LineStyle,
  type OverlayState,
  type LookKey,
  type PageLook,
  type RainbowSettings,
  type ShapeSettings,
  type TextEditorRecord,
  type TextSettings,
  type Tool,
  type UpdateNotice,
  type ViewState,
} from "./store/overlayState";
export { refreshedLook, startLookOf, type SettingsObject } from "./store/settingsRules";
export { createOverlayController, type OverlayController } from "./interaction/controller";
export { isManipulating } from "./interaction/pointer";
