// Mouse forwarding of the drawing canvas, in page pixels.
import type { XY } from "../geometry";

export interface PointerLike {
  pageX?: number;
  pageY?: number;
  clientX?: number;
  clientY?: number;
}

export function pagePoint(event: PointerLike): XY {
  return { x: event.pageX ?? event.clientX ?? 0, y: event.pageY ?? event.clientY ?? 0 };
}

export const RIGHT_BUTTON = 2;

// The right button draws nothing and opens no menu; any other press is
// forwarded, without the browser's text selection or focus change.
export function forwardMouseDown(
  event: PointerLike & { button: number; preventDefault(): void },
  handler: (point: XY) => void,
): void {
  event.preventDefault();
  if (event.button !== RIGHT_BUTTON) {
    handler(pagePoint(event));
  }
}
