import { ar } from "./ar";
import { de } from "./de";
import { en } from "./en";
import { es } from "./es";
import { fr } from "./fr";
import { ja } from "./ja";
import { ko } from "./ko";
import type { Language } from "./languages";
import { pt } from "./pt";
import { ru } from "./ru";
import type { TranslationTable } from "./types";
import { zh } from "./zh";

export const TRANSLATIONS: Readonly<Record<Language, TranslationTable>> = {
  en,
  pt,
  es,
  fr,
  de,
  zh,
  ja,
  ko,
  ru,
  ar,
};
