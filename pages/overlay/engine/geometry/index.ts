// Pure geometry of figures in page pixels. Imports nothing from the engine.
export * from "./types";
export * from "./constants";
export * from "./primitives";
export * from "./arrowHit";
export * from "./figureShape";
export * from "./handles";
export * from "./hitTest";
export * from "./transform";
export { wheelSizeOf } from "./figureKinds";
