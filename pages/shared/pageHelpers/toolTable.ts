// The tools as the toolbar, the toolbar-item editor and the tool lists show
// them: one row per tool, in the native side's toolbar order. A tool without
// its row does not compile.
import type { ComponentType } from "react";
import { TOOL_IDS, type ToolId } from "../bridge/contract.gen";
import type { TranslationKey } from "../translations";
import { ArrowToolIcon, LaserIcon, LineIcon, SelectPointerIcon } from "./toolIcons";
import {
  EraserIcon,
  HighlighterIcon,
  OvalIcon,
  PenIcon,
  RectangleIcon,
  TextIcon,
} from "./toolPictures";

export type PopoverKey = "text" | "arrow" | "line" | "shape" | "rainbow";
export type ToolItemKey = `tool_${ToolId}`;
export type ToolGlyph = ComponentType<{ size: number }>;

// Glyphs of the overlay's icon set that tool buttons are drawn with.
export type ToolButtonIconName =
  "paintBrush" | "highlighter" | "square" | "circle" | "text" | "eraser";
// Glyphs of the overlay's icon set that tools are drawn with.
export type ToolIconName = ToolButtonIconName | "pointerFilled" | "line" | "arrowRight" | "laser";

// How a tool looks: a glyph drawn the same by the toolbar and the item
// editor, or the overlay icon set's glyph on the toolbar button and a line
// drawing of the editor's own. `icon` is the pointer's decoration either way.
export type ToolLook =
  | { glyph: ToolGlyph; icon: ToolIconName; picture: ToolGlyph }
  | { glyph: null; icon: ToolButtonIconName; picture: ToolGlyph };

// Which popover each tool's button opens, if any; the button is the
// popover's anchor, named by the tool's id. A tool without its entry does not
// compile.
const SUBMENUS = {
  select: null,
  pen: null,
  highlighter: null,
  line: "line",
  arrow: "arrow",
  rectangle: "shape",
  oval: "shape",
  text: "text",
  laser: null,
  eraser: null,
} as const satisfies Record<ToolId, PopoverKey | null>;

export type SubmenuToolId = {
  [Id in ToolId]: (typeof SUBMENUS)[Id] extends null ? never : Id;
}[ToolId];

interface ToolTraits {
  labelKey: TranslationKey;
  // The bar and column layouts show the drawing tools and the pointer tools
  // as two groups.
  group: "drawing" | "pointer";
  // The toolbar button's icon size in the bar and column layouts, and in the
  // panel and the wheel.
  iconSize: { bar: number; other: number };
  // Whether the pointer's decoration takes the active colour; the select,
  // laser and eraser decorations are plain.
  cursor: "colored" | "plain";
}

type Row = ToolLook & ToolTraits;

// A tool with a popover names it; telling `submenuKey` from null tells the
// id's type too.
type SubmenuOf =
  | { id: SubmenuToolId; submenuKey: PopoverKey }
  | { id: Exclude<ToolId, SubmenuToolId>; submenuKey: null };

export type ToolRow = Row & { itemKey: ToolItemKey } & SubmenuOf;

interface Options {
  group?: "pointer";
  iconSize?: { bar: number; other: number };
  cursor?: "plain";
}

function row(labelKey: TranslationKey, look: ToolLook, options: Options = {}): Row {
  return {
    labelKey,
    group: options.group ?? "drawing",
    iconSize:
      options.iconSize ?? (look.glyph === null ? { bar: 18, other: 16 } : { bar: 18, other: 18 }),
    cursor: options.cursor ?? "colored",
    ...look,
  };
}

const shared = (glyph: ToolGlyph, icon: ToolIconName): ToolLook => ({
  glyph,
  icon,
  picture: glyph,
});
const ofSet = (icon: ToolButtonIconName, picture: ToolGlyph): ToolLook => ({
  glyph: null,
  icon,
  picture,
});

const ROWS: Readonly<Record<ToolId, Row>> = {
  select: row("tool.select", shared(SelectPointerIcon, "pointerFilled"), {
    iconSize: { bar: 16, other: 17 },
    cursor: "plain",
  }),
  pen: row("tool.pen", ofSet("paintBrush", PenIcon), { iconSize: { bar: 16, other: 16 } }),
  highlighter: row("tool.highlighter", ofSet("highlighter", HighlighterIcon)),
  line: row("tool.line", shared(LineIcon, "line")),
  arrow: row("tool.arrow", shared(ArrowToolIcon, "arrowRight")),
  rectangle: row("tool.rectangle", ofSet("square", RectangleIcon)),
  // The oval is labelled as the circle.
  oval: row("tool.circle", ofSet("circle", OvalIcon)),
  text: row("tool.text", ofSet("text", TextIcon)),
  laser: row("tool.laser", shared(LaserIcon, "laser"), { group: "pointer", cursor: "plain" }),
  eraser: row("tool.eraser", ofSet("eraser", EraserIcon), { group: "pointer", cursor: "plain" }),
};

const hasSubmenu = (id: ToolId): id is SubmenuToolId => SUBMENUS[id] !== null;

function submenuOf(id: ToolId): SubmenuOf {
  return hasSubmenu(id) ? { id, submenuKey: SUBMENUS[id] } : { id, submenuKey: null };
}

const rowOf = (id: ToolId): ToolRow => ({ itemKey: `tool_${id}`, ...ROWS[id], ...submenuOf(id) });

export const TOOL_TABLE: readonly ToolRow[] = TOOL_IDS.map(rowOf);

// The row of a tool id read from elsewhere (the store, a settings file).
export function toolRow(id: string): ToolRow | undefined {
  return TOOL_TABLE.find((row) => row.id === id);
}

// The toolbar shows an id that is no tool as the pen.
export function toolRowOrPen(id: string): ToolRow {
  return toolRow(id) ?? rowOf("pen");
}
