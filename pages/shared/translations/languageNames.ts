// Each language is named in its own script, in every table alike, so a user
// can find their language whatever the page is showing now.
export const LANGUAGE_NAMES = {
  "language.en": "English",
  "language.pt": "Português",
  "language.es": "Español",
  "language.fr": "Français",
  "language.de": "Deutsch",
  "language.zh": "中文",
  "language.ja": "日本語",
  "language.ko": "한국어",
  "language.ru": "Русский",
  "language.ar": "العربية",
} as const;
