// The toolbar items the editor lists, and how a stored item reads.
import { TOOL_TABLE, type ToolGlyph } from "../shared/pageHelpers";
import type { TranslationKey } from "../shared/pageBridge";
import type { ToolbarItems } from "./pageValues";

export type ShortcutSection = "tools" | "colors" | "strokes";

export const SECTIONS: readonly { name: ShortcutSection; label: TranslationKey }[] = [
  { name: "tools", label: "settings.toolsSection" },
  { name: "colors", label: "settings.colorsSection" },
  { name: "strokes", label: "settings.strokesSection" },
];

// The tools in toolbar order, with the editor's picture of each.
export const TOOL_ITEMS: readonly { key: string; name: TranslationKey; picture: ToolGlyph }[] =
  TOOL_TABLE.map((row) => ({ key: row.itemKey, name: row.labelKey, picture: row.picture }));

// The first colour is the rainbow; the others keep their English names in
// every language.
export const COLOR_NAMES: readonly string[] = [
  "",
  "Cyan",
  "Red",
  "Green",
  "Yellow",
  "Purple",
  "White",
];

const OLD_STROKE_KEYS = ["stroke_0", "stroke_1", "stroke_2", "stroke_3"];

function item(items: ToolbarItems, key: string): Record<string, unknown> | undefined {
  const value = Object.hasOwn(items, key) ? items[key] : undefined;
  return typeof value === "object" && value !== null
    ? (value as Record<string, unknown>)
    : undefined;
}

export function itemShortcut(items: ToolbarItems, key: string): string {
  const shortcut = item(items, key)?.shortcut;
  return typeof shortcut === "string" ? shortcut : "";
}

// Settings from before the single stroke item stored four stroke buttons: the
// stroke item counts as enabled while any of them was.
export function itemEnabled(items: ToolbarItems, key: string): boolean {
  if (key === "stroke_slider" && !Object.hasOwn(items, key)) {
    const older = OLD_STROKE_KEYS.filter((old) => Object.hasOwn(items, old));
    if (older.length > 0) {
      return older.some((old) => item(items, old)?.enabled !== false);
    }
  }
  return item(items, key)?.enabled !== false;
}
