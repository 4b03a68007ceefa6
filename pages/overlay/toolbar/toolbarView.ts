// What the toolbar's parts share while it is drawn: its translator, scale
// and layout, and the callbacks and view state FloatingToolbar owns (the
// page's values each part reads with the hooks of toolbarSource.ts). Kept
// apart from FloatingToolbar, which draws the layouts that read it.
import { createContext, useContext, type MouseEvent, type RefObject } from "react";
import type { Translator } from "../../shared/pageBridge";
import type { Orientation, ToolbarItems, ToolId, TooltipContext } from "./toolbarModel";
import type { SubmenuController } from "./useSubmenus";

export interface ToolbarView {
  t: Translator;
  // The app scale as a factor (1 at 100 %).
  scale: number;
  tips: TooltipContext;
  items: ToolbarItems;
  orientation: Orientation;
  fluent: boolean;
  width: number;
  maxStroke: number;
  fill: number;
  shown(key: string): boolean;
  chooseTool(tool: ToolId): void;
  changeWidth(value: number): void;
  submenus: SubmenuController;
  startDrag(event: MouseEvent): void;
  rootRef: RefObject<HTMLElement | null>;
  panelCollapsed: boolean;
  togglePanel(): void;
  wheelCollapsed: boolean;
  collapseWheel(): void;
  expandWheel(): void;
  fonts: string[];
  windowSize: { width: number; height: number };
  // Where the toolbar is drawn: its position, kept inside the window.
  drawnAt: { x: number; y: number };
}

export const ViewContext = createContext<ToolbarView | null>(null);

export function useToolbarView(): ToolbarView {
  const view = useContext(ViewContext);
  if (view === null) {
    throw new Error("toolbar parts are drawn inside FloatingToolbar");
  }
  return view;
}
