// The toolbar's rules that need no DOM: the tool table, which items show,
// tooltip texts, stroke widths and presets, the wheel's ring and the theme's
// colours. The components only read these.
import {
  formatAccelerator,
  TOOL_TABLE,
  type PopoverKey,
  type SubmenuToolId,
  type ToolRow,
} from "../../shared/pageHelpers";
import { isKnownTheme, readTheme, type Theme } from "../../shared/settings";
import type { ToolId, Translator } from "../../shared/pageBridge";
import { colorNameOf, DEFAULT_MAX_STROKE_WIDTH, WIDTH_TABLE, type Palette } from "../engine";

export type { ToolId };

export type { PopoverKey };
// What a popover opens from: a tool's button, named by the tool, or the
// rainbow swatch.
export type AnchorKey = SubmenuToolId | "rainbow";
export type Orientation = "horizontal" | "vertical" | "panel" | "wheel";

export type ToolDef = ToolRow;
export { TOOL_TABLE };

// The two tool groups of the bar and column layouts.
export const DRAWING_TOOLS = TOOL_TABLE.filter((row) => row.group === "drawing");
export const POINTER_TOOLS = TOOL_TABLE.filter((row) => row.group === "pointer");

export const ORIENTATIONS: readonly Orientation[] = ["horizontal", "vertical", "panel", "wheel"];

export function orientationOf(value: unknown): Orientation {
  return ORIENTATIONS.includes(value as Orientation) ? (value as Orientation) : "horizontal";
}

export const COLOR_INDICES = [0, 1, 2, 3, 4, 5, 6] as const;
export const colorItemKey = (index: number) => `color_${index}`;
export const STROKE_ITEM_KEY = "stroke_slider";
const OLDER_STROKE_KEYS = ["stroke_0", "stroke_1", "stroke_2", "stroke_3"];

export type ToolbarItems = Readonly<Record<string, unknown>>;

function entryOf(items: ToolbarItems, key: string): Record<string, unknown> | undefined {
  if (items === null || typeof items !== "object" || !Object.hasOwn(items, key)) {
    return undefined;
  }
  const entry = items[key];
  return entry !== null && typeof entry === "object" ? (entry as Record<string, unknown>) : {};
}

function enabled(entry: Record<string, unknown> | undefined): boolean {
  return entry?.enabled !== false;
}

// Shown unless its entry says `enabled: false`; older settings files carry
// four stroke keys instead of the slider's one.
export function isItemShown(items: ToolbarItems, key: string): boolean {
  const entry = entryOf(items, key);
  if (key === STROKE_ITEM_KEY && entry === undefined) {
    const older = OLDER_STROKE_KEYS.filter((k) => entryOf(items, k) !== undefined);
    return older.length === 0 || older.some((k) => enabled(entryOf(items, k)));
  }
  return enabled(entry);
}

export function itemShortcut(items: ToolbarItems, key: string): string {
  const shortcut = entryOf(items, key)?.shortcut;
  return typeof shortcut === "string" ? shortcut : "";
}

export function withShortcut(label: string, shortcut: string, isMac?: boolean): string {
  return shortcut === "" ? label : `${label} (${formatAccelerator(shortcut, isMac)})`;
}

// Palette names stay English in every language.
const COLOR_NAMES: Readonly<Record<string, string>> = {
  color_cyan: "Cyan",
  color_red: "Red",
  color_green: "Green",
  color_yellow: "Yellow",
  color_purple: "Purple",
  color_white: "White",
};

export function colorName(paletteName: string): string {
  return COLOR_NAMES[paletteName] ?? paletteName.replace(/^color_/, "");
}

export interface TooltipContext {
  t: Translator;
  items: ToolbarItems;
  isMac?: boolean;
}

export function toolTitle({ t, items, isMac }: TooltipContext, def: ToolDef): string {
  return withShortcut(t(def.labelKey), itemShortcut(items, def.itemKey), isMac);
}

export function colorTitle({ t, items, isMac }: TooltipContext, index: number): string {
  const shortcut = itemShortcut(items, colorItemKey(index));
  if (index === 0) {
    return withShortcut(t("tool.rainbow"), shortcut, isMac);
  }
  const name = colorName(colorNameOf(index) ?? "");
  return `${withShortcut(name, shortcut, isMac)} (${t("tool.customizeColor")})`;
}

export function strokeTitle({ t, items, isMac }: TooltipContext, width: number): string {
  const label = `${t("settings.strokesSection")} (${width}px)`;
  return withShortcut(label, itemShortcut(items, STROKE_ITEM_KEY), isMac);
}

// The colour a swatch shows: the user's colour of that index, else the
// palette's.
export function swatchColor(
  index: number,
  customColors: Readonly<Record<string, unknown>>,
  palette: Palette,
): string {
  const custom = customColors?.[index];
  if (typeof custom === "string" && custom !== "") {
    return custom;
  }
  return palette[index]?.color ?? "#10b981";
}

export function isWhiteSwatch(
  index: number,
  customColors: Readonly<Record<string, unknown>>,
  palette: Palette,
) {
  return swatchColor(index, customColors, palette).toUpperCase() === "#FFFFFF";
}

export const paletteNameOf = (index: number) => colorNameOf(index) ?? "";

export function maxStrokeOf(maxStrokeWidth: number | undefined): number {
  return typeof maxStrokeWidth === "number" && Number.isFinite(maxStrokeWidth)
    ? maxStrokeWidth
    : DEFAULT_MAX_STROKE_WIDTH;
}

export function displayWidth(customWidth: number | undefined, activeWidthIndex: number): number {
  if (typeof customWidth === "number" && Number.isFinite(customWidth)) {
    return customWidth;
  }
  return WIDTH_TABLE[activeWidthIndex]?.pen_width ?? 12;
}

const clamp = (v: number, low: number, high: number) => Math.min(high, Math.max(low, v));

// Where a range track turns from the active colour to the border colour.
export function strokeFill(width: number, maxStrokeWidth: number): number {
  return clamp(((width - 1) / Math.max(1, maxStrokeWidth - 1)) * 100, 0, 100);
}

export const STROKE_PRESETS = [2, 4, 8, 12, 16, 24, 32] as const;

export function presetsUpTo(maxStrokeWidth: number): number[] {
  return STROKE_PRESETS.filter((p) => p <= maxStrokeWidth);
}

// On a tie the thinner preset wins.
export function nearestPreset(width: number, presets: readonly number[]): number | undefined {
  let best: number | undefined;
  for (const preset of presets) {
    if (best === undefined || Math.abs(preset - width) < Math.abs(best - width)) {
      best = preset;
    }
  }
  return best;
}

export function presetBarHeight(preset: number): number {
  return Math.min(13, Math.max(2, Math.round(preset * 0.42)));
}

export const WHEEL_RADIUS = 112;

const tenth = (v: number) => Math.round(v * 10) / 10 || 0;

// The first tool at the top, the others clockwise, evenly spaced.
export function wheelRingOffsets(count: number): { x: number; y: number }[] {
  return Array.from({ length: count }, (_, i) => {
    const angle = ((-90 + (i * 360) / count) * Math.PI) / 180;
    return { x: tenth(WHEEL_RADIUS * Math.cos(angle)), y: tenth(WHEEL_RADIUS * Math.sin(angle)) };
  });
}

// A name the style sheet does not know draws as "dark" instead of without
// colours; an older name keeps its own class, styled as the theme it reads as.
export function themeClassOf(theme: string): string {
  return isKnownTheme(theme) ? theme : "dark";
}

export const isFluent = (theme: string) =>
  isKnownTheme(theme) && readTheme(theme).startsWith("fluent-");

const DARK_ACTIVE: [string, string] = ["#10B981", "rgba(16, 185, 129, 0.22)"];
const ACTIVE_COLORS: Readonly<Record<Theme, [string, string]>> = {
  light: ["#10B981", "rgba(16, 185, 129, 0.18)"],
  dark: DARK_ACTIVE,
  brutalism: ["#111111", "rgba(255, 90, 54, 0.3)"],
  "fluent-dark": ["#34d399", "rgba(52, 211, 153, 0.22)"],
  "fluent-light": ["#10b981", "rgba(16, 185, 129, 0.13)"],
};

// The colour variables of a user-chosen toolbar background: text, borders and
// highlights follow its brightness. Anything but six hex digits sets nothing.
export function customBackgroundVars(
  theme: string,
  color: string,
): Record<string, string> | undefined {
  const hex = typeof color === "string" ? color.replace("#", "") : "";
  if (!/^[0-9a-fA-F]{6}$/.test(hex)) {
    return undefined;
  }
  const value = parseInt(hex, 16);
  const [r, g, b] = [(value >> 16) & 255, (value >> 8) & 255, value & 255];
  const light = (r * 299 + g * 587 + b * 114) / 1000 >= 160;
  const known = readTheme(theme);
  const [active, activeBg] = Object.hasOwn(ACTIVE_COLORS, known)
    ? ACTIVE_COLORS[known as Theme]
    : DARK_ACTIVE;
  return {
    "--toolbar-bg": `rgba(${r}, ${g}, ${b}, ${isFluent(theme) ? 1 : 0.95})`,
    "--toolbar-text": light ? "#1E1E1E" : "#FFFFFF",
    "--toolbar-border": light ? "rgba(0, 0, 0, 0.15)" : "rgba(255, 255, 255, 0.18)",
    "--toolbar-item-hover": light ? "rgba(0, 0, 0, 0.08)" : "rgba(255, 255, 255, 0.12)",
    "--toolbar-color-ring": light ? "#000000" : "#FFFFFF",
    "--toolbar-item-active": active,
    "--toolbar-active-bg": activeBg,
  };
}
