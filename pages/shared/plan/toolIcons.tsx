// The glyphs of the drawing tools, shared by the overlay's toolbar and the
// settings page's toolbar-item editor so both show a tool the same way.
import {
  ArrowRight,
  Circle,
  Cursor,
  Eraser,
  Highlighter,
  LineSegment,
  Scribble,
  Sparkle,
  Square,
  TextT,
  type IconProps,
} from "@phosphor-icons/react";
import type { ComponentType } from "react";

export type ToolIcon = ComponentType<IconProps>;

// Keyed by the tool's toolbar item.
export const TOOL_ICONS = {
  tool_select: Cursor,
  tool_pen: Scribble,
  tool_highlighter: Highlighter,
  tool_line: LineSegment,
  tool_arrow: ArrowRight,
  tool_rectangle: Square,
  tool_oval: Circle,
  tool_text: TextT,
  tool_laser: Sparkle,
  tool_eraser: Eraser,
} satisfies Record<string, ToolIcon>;

export type ToolItemKey = keyof typeof TOOL_ICONS;
