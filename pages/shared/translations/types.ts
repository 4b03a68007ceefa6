import type { TranslationKey } from "./en";

export type { TranslationKey };

// A language's texts. A key that is absent (or empty) shows the English text.
export type TranslationTable = Readonly<Partial<Record<TranslationKey, string>>>;

// A table with every key except `Untranslated`, and no other key: typing the
// language files with it turns a forgotten, misspelt or stray key into a
// compile error.
export type TableWithout<Untranslated extends TranslationKey = never> = Readonly<
  Record<Exclude<TranslationKey, Untranslated>, string>
>;

// The keys that es, fr, de, zh, ja and ko leave in English.
export type UntranslatedInSix =
  | "settings.interfaceSection"
  | "settings.whiteboardSection"
  | "settings.shortcut.idle"
  | "settings.shortcut.recording"
  | "settings.shortcut.helper"
  | "settings.shortcut.unavailable"
  | "settings.toolbarColor"
  | "settings.toolbarColor.desc"
  | "settings.resetToolbarColor"
  | "tool.eraser"
  | "arrow.singleHead"
  | "arrow.doubleHead"
  | "arrow.headArrow"
  | "arrow.headTriangle"
  | "arrow.headCircle"
  | "arrow.headDiamond"
  | "shape.fill";

// Russian leaves three more in English.
export type UntranslatedInRu =
  UntranslatedInSix | "settings.clearDesk" | "settings.clearDesk.desc" | "tool.highlighter";

// Arabic leaves eight more than Russian.
export type UntranslatedInAr =
  | UntranslatedInRu
  | "settings.toolsSection"
  | "settings.colorsSection"
  | "settings.strokesSection"
  | "settings.maxStrokeWidth"
  | "settings.maxStrokeWidth.title"
  | "settings.maxStrokeWidth.desc"
  | "settings.enabled"
  | "settings.disabled";
