// The drawing engine's public face: the figure model and constants, pure
// geometry, and the renderer. Layers above (store, interaction, the app)
// import from here only.
export * from "./model";
export * from "./geometry";
export * from "./render";
