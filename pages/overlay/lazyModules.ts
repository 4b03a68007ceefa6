// Parts of the overlay that load on first need, each as a module (and style
// sheet) of its own, so the overlay's first render does not wait for them.
import { lazy } from "react";

export const loadRippleEffect = () => import("./RippleEffect");
export const loadTextEditor = () => import("./TextEditor");

export const RippleEffect = lazy(() =>
  loadRippleEffect().then((module) => ({ default: module.RippleEffect })),
);

export const TextEditor = lazy(() =>
  loadTextEditor().then((module) => ({ default: module.TextEditor })),
);
