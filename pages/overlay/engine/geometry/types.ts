// The shapes geometry works on. Geometry imports nothing, so these are the
// fields it reads, which the model's `Figure` records satisfy.

// A point [x, y] in page pixels; figures' points are changed in place.
export type Vec2 = [number, number];

export interface XY {
  x: number;
  y: number;
}

export interface GeometryFigure {
  type: string;
  points: Vec2[];
  widthIndex?: number;
  ratio?: number;
  shapeSettings?: { hasFill?: boolean };
  // Text only: unscaled extent and display scale.
  width?: number;
  height?: number;
  scale?: number;
}

export interface Box {
  x: number;
  y: number;
  width: number;
  height: number;
}
