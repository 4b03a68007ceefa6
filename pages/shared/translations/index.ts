export { TRANSLATIONS } from "./tables";
export {
  DEFAULT_LANGUAGE,
  LANGUAGE_OPTIONS,
  LOCALE_ALIASES,
  SUPPORTED_LANGUAGES,
  type Language,
  type LanguageOption,
  type LanguageSetting,
} from "./languages";
export {
  createTranslator,
  languageOrAuto,
  normalizeLocale,
  resolveLanguage,
  type KeyWithoutText,
  type PlaceholderValues,
  type Translator,
} from "./translator";
export type { TranslationKey, TranslationTable } from "./types";
