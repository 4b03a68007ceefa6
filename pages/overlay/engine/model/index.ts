// Figure records, the palette, width presets and drawing constants, ids,
// revisions, trail ageing and text measuring.
export * from "./figure";
export * from "./constants";
export * from "./figureDefaults";
export * from "./palette";
export * from "./ids";
export * from "./revision";
export * from "./trailAging";
export * from "./measureText";
