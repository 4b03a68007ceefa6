// The toolbar's small selector hooks: each part reads the values it shows
// from the source FloatingToolbar is given, and re-renders when one of them
// changes, not when the rest of the page does.
import { createContext, useContext, useSyncExternalStore } from "react";
import { FIGURE_DEFAULTS } from "../engine";
import type { ViewState } from "../view/viewSettings";
import type { ToolbarIconSet } from "./toolbarIcons";
import type {
  ArrowSettings,
  FigureLike,
  ShapeSettings,
  ToolbarActions,
  ToolbarSource,
  ToolbarValues,
} from "./toolbarTypes";

export const SourceContext = createContext<ToolbarSource | null>(null);

function useSource(): ToolbarSource {
  const source = useContext(SourceContext);
  if (source === null) {
    throw new Error("toolbar parts are drawn inside FloatingToolbar");
  }
  return source;
}

// One value of the toolbar's; `select` must answer the same value (or the
// same object) for the same snapshot.
export function useToolbarValue<T>(select: (values: ToolbarValues) => T): T {
  const source = useSource();
  return useSyncExternalStore(source.subscribe, () => select(source.values()));
}

// One member of the view by its name (a setting's by its key, typed by the
// schema).
export function useSetting<K extends keyof ViewState>(key: K): ViewState[K] {
  return useToolbarValue((v) => v.look[key]);
}

export const useToolbarActions = (): ToolbarActions => useSource().actions;
export const useToolbarIcons = (): ToolbarIconSet => useSource().Icons;
export const useSystemFonts = () => useSource().getSystemFonts;

export const useActiveTool = () => useToolbarValue((v) => v.activeTool);
export const useActiveColorIndex = () => useToolbarValue((v) => v.activeColorIndex);
export const useCustomColors = () => useSetting("custom_colors");
export const usePalette = () => useSetting("palette");
export const useActiveFigure = (): FigureLike | null => useToolbarValue((v) => v.activeFigure);
export const useTextSettings = () => useToolbarValue((v) => v.textSettings);
export const useLineStyle = () => useToolbarValue((v) => v.lineStyle ?? FIGURE_DEFAULTS.lineStyle);
export const useRainbowSettings = () => useToolbarValue((v) => v.rainbowSettings);

export const useArrowSettings = (): ArrowSettings =>
  useToolbarValue((v) => v.arrowSettings ?? FIGURE_DEFAULTS.arrow);
export const useShapeSettings = (): ShapeSettings =>
  useToolbarValue((v) => v.shapeSettings ?? FIGURE_DEFAULTS.shape);

export function useHistory() {
  return {
    canUndo: useToolbarValue((v) => v.canUndo ?? false),
    canRedo: useToolbarValue((v) => v.canRedo ?? false),
  };
}

export const useShowWhiteboard = () => useSetting("show_whiteboard");
