// Sizing a canvas in device pixels: drawing stays in page pixels and the
// context is scaled by the device pixel ratio, so strokes stay sharp.
export interface Viewport {
  // Page pixels (the window's inner size).
  width: number;
  height: number;
  devicePixelRatio?: number;
}

export interface DeviceSize {
  width: number;
  height: number;
  ratio: number;
}

export function pixelRatioOf(value: unknown): number {
  return typeof value === "number" && Number.isFinite(value) && value > 0 ? value : 1;
}

export function deviceSizeOf(viewport: Viewport): DeviceSize {
  const ratio = pixelRatioOf(viewport.devicePixelRatio);
  const page = (value: number) => (Number.isFinite(value) && value > 0 ? value : 0);
  return {
    width: Math.floor(page(viewport.width) * ratio),
    height: Math.floor(page(viewport.height) * ratio),
    ratio,
  };
}

export interface SizableCanvas {
  width: number;
  height: number;
  style?: { width: string; height: string };
}

// False (and the canvas untouched) when it already has the device size.
export function sizeCanvas(canvas: SizableCanvas, viewport: Viewport): boolean {
  const size = deviceSizeOf(viewport);
  if (canvas.width === size.width && canvas.height === size.height) {
    return false;
  }
  canvas.width = size.width;
  canvas.height = size.height;
  if (canvas.style !== undefined) {
    canvas.style.width = `${viewport.width}px`;
    canvas.style.height = `${viewport.height}px`;
  }
  return true;
}
