// The drawing engine's public face: the figure model and constants, pure
// geometry, the frame scheduler and the renderer. Layers above the engine
// (the canvas component, the app) import from here or from the store and
// interaction modules they use. Nothing in the engine imports React.
export * from "./model";
export * from "./geometry";
export * from "./store/scheduler";
export * from "./render";
