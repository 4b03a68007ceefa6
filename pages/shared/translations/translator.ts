import {
  DEFAULT_LANGUAGE,
  isSupportedLanguage,
  LOCALE_ALIASES,
  type Language,
  type LanguageSetting,
} from "./languages";
import { TRANSLATIONS } from "./tables";
import type { TranslationKey, TranslationTable } from "./types";

// Keys the overlay asks for although no table holds them: the translator hands
// the key back, and the overlay then shows its own fallback.
export type KeyWithoutText = "tool.drag" | "tool.searchFont";

export type PlaceholderValues = Readonly<Record<string, string | number>>;

export type Translator = (
  key: TranslationKey | KeyWithoutText,
  values?: PlaceholderValues,
) => string;

// Turns an operating-system language tag ("pt_BR", "zh-Hant-TW") into one of
// the supported languages; anything unrecognised becomes English.
export function normalizeLocale(tag?: string | null): Language {
  // The tag comes from the native side's JSON, so it is checked, not trusted.
  if (typeof tag !== "string" || tag === "") {
    return DEFAULT_LANGUAGE;
  }
  const normalized = tag.trim().toLowerCase().replaceAll("_", "-");
  // Own properties only: a tag such as "constructor" must not reach
  // Object.prototype.
  if (Object.hasOwn(LOCALE_ALIASES, normalized)) {
    return LOCALE_ALIASES[normalized] ?? DEFAULT_LANGUAGE;
  }
  const primary = normalized.split("-", 1)[0];
  return isSupportedLanguage(primary) ? primary : DEFAULT_LANGUAGE;
}

// Any setting other than "auto" passes through unchecked: an unknown code
// still gets a working translator, which then shows English.
export function resolveLanguage(setting: LanguageSetting, systemLocale?: string | null): Language;
export function resolveLanguage(setting: string, systemLocale?: string | null): string;
export function resolveLanguage(setting: string, systemLocale?: string | null): string {
  return setting === "auto" ? normalizeLocale(systemLocale) : setting;
}

// A stored value that is not a supported code (an old or hand-edited settings
// file) means "follow the system" rather than an English page.
export function languageOrAuto(value: unknown): LanguageSetting {
  return isSupportedLanguage(value) ? value : "auto";
}

function textIn(table: TranslationTable, key: string): string | undefined {
  if (!Object.hasOwn(table, key)) {
    return undefined;
  }
  const text = (table as Readonly<Record<string, string>>)[key];
  return text === "" ? undefined : text;
}

export function createTranslator(code: string): Translator {
  const table = isSupportedLanguage(code) ? TRANSLATIONS[code] : TRANSLATIONS.en;
  return (key, values) => {
    // Returning the key itself is how a caller tells a key without any text.
    let text = textIn(table, key) ?? textIn(TRANSLATIONS.en, key) ?? key;
    if (values !== undefined) {
      for (const [name, value] of Object.entries(values)) {
        // A value the caller does not have leaves its placeholder showing.
        if (value === undefined) {
          continue;
        }
        // split/join rather than a regular expression: names and values are
        // taken literally, "$&" in a value included.
        text = text.split(`{${name}}`).join(String(value));
      }
    }
    return text;
  };
}
