import { LANGUAGE_CODES } from "../bridge/contract.gen";
import type { TranslationKey } from "./types";

// The native side's language list: the tray, the settings rules and the pages
// offer the same languages in the same order.
export const SUPPORTED_LANGUAGES = LANGUAGE_CODES;

export type Language = (typeof SUPPORTED_LANGUAGES)[number];

// The stored language setting: a language, or "auto" for the system's.
export type LanguageSetting = Language | "auto";

export const DEFAULT_LANGUAGE: Language = "en";

// Regional tags that name a language outright. Tags not listed here fall back
// to their part before the first "-" (see `normalizeLocale`).
export const LOCALE_ALIASES: Readonly<Record<string, Language>> = {
  "en-us": "en",
  "en-gb": "en",
  "pt-br": "pt",
  "pt-pt": "pt",
  "es-es": "es",
  "es-mx": "es",
  "es-ar": "es",
  "fr-fr": "fr",
  "fr-ca": "fr",
  "de-de": "de",
  "de-at": "de",
  "zh-cn": "zh",
  "zh-tw": "zh",
  "zh-hans": "zh",
  "zh-hant": "zh",
  "ja-jp": "ja",
  "ko-kr": "ko",
  "ru-ru": "ru",
  "ar-sa": "ar",
  "ar-eg": "ar",
};

export interface LanguageOption {
  readonly code: LanguageSetting;
  // The key of the option's label, not the label itself.
  readonly name: TranslationKey;
}

// The language selector's entries: "auto" first, then the list order.
export const LANGUAGE_OPTIONS: readonly LanguageOption[] = [
  { code: "auto", name: "language.auto" },
  ...SUPPORTED_LANGUAGES.map((code) => ({ code, name: `language.${code}` as const })),
];

export function isSupportedLanguage(value: unknown): value is Language {
  return (SUPPORTED_LANGUAGES as readonly unknown[]).includes(value);
}
