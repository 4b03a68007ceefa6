// Drawing figures, trails and selection marks on a canvas.
export * from "./colors";
export * from "./outline";
export * from "./smoothing";
export * from "./shapes";
export * from "./drawFigure";
export * from "./canvasSize";
export * from "./renderer";
export * from "./pointer";
