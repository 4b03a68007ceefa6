import { describe, expect, it } from "vitest";
import { SUPPORTED_LANGUAGES, type Language } from "./languages";
import { TRANSLATIONS } from "./tables";

const englishKeys = Object.keys(TRANSLATIONS.en);

// The keys each language leaves in English, as the product documents them.
const UNTRANSLATED_IN_SIX = [
  "settings.interfaceSection",
  "settings.whiteboardSection",
  "settings.shortcut.idle",
  "settings.shortcut.recording",
  "settings.shortcut.helper",
  "settings.shortcut.unavailable",
  "settings.toolbarColor",
  "settings.toolbarColor.desc",
  "settings.resetToolbarColor",
  "tool.eraser",
  "arrow.singleHead",
  "arrow.doubleHead",
  "arrow.headArrow",
  "arrow.headTriangle",
  "arrow.headCircle",
  "arrow.headDiamond",
  "shape.fill",
];
const UNTRANSLATED_IN_RU = [
  ...UNTRANSLATED_IN_SIX,
  "settings.clearDesk",
  "settings.clearDesk.desc",
  "tool.highlighter",
];
const UNTRANSLATED_IN_AR = [
  ...UNTRANSLATED_IN_RU,
  "settings.toolsSection",
  "settings.colorsSection",
  "settings.strokesSection",
  "settings.maxStrokeWidth",
  "settings.maxStrokeWidth.title",
  "settings.maxStrokeWidth.desc",
  "settings.enabled",
  "settings.disabled",
];

// The keys each language leaves out; it holds every other English key.
const COVERAGE: [Language, string[]][] = [
  ["en", []],
  ["pt", []],
  ["es", UNTRANSLATED_IN_SIX],
  ["fr", UNTRANSLATED_IN_SIX],
  ["de", UNTRANSLATED_IN_SIX],
  ["zh", UNTRANSLATED_IN_SIX],
  ["ja", UNTRANSLATED_IN_SIX],
  ["ko", UNTRANSLATED_IN_SIX],
  ["ru", UNTRANSLATED_IN_RU],
  ["ar", UNTRANSLATED_IN_AR],
];

// Texts given verbatim; they must match byte for byte. The English rows are the
// ones an editor is most likely to "correct" (ellipsis, apostrophe, spacing).
const QUOTED_ROWS: [Language, string, string][] = [
  ["en", "update.check.checking", "Checking…"],
  ["en", "settings.shortcut.recording", "Recording..."],
  ["en", "update.check.upToDate", "You're on the latest version (v{version})."],
  ["en", "settings.appScale.desc", "Shortcut: {cmd} + and {cmd} -"],
  ["en", "settings.toolbarBrand.grip", "Six-dot handle"],
  ["pt", "language.auto", "Automático (Sistema)"],
  ["pt", "settings.keyboardShortcuts", "Ferramentas/Atalhos"],
  ["pt", "tool.pen", "Desenho Livre"],
  ["pt", "settings.shortcut.unavailable", "Atalho indisponível"],
  ["pt", "update.check.upToDate", "Você já está na versão mais recente (v{version})."],
  ["es", "language.auto", "Automático (Sistema)"],
  ["es", "settings.keyboardShortcuts", "Herramientas/Atajos"],
  ["es", "tool.pen", "Dibujo Libre"],
  ["es", "update.check.upToDate", "Ya tienes la versión más reciente (v{version})."],
  ["fr", "language.auto", "Automatique (Système)"],
  ["fr", "settings.keyboardShortcuts", "Outils/Raccourcis"],
  ["fr", "tool.pen", "Dessin Libre"],
  ["fr", "update.check.upToDate", "Vous avez déjà la dernière version (v{version})."],
  ["de", "language.auto", "Automatisch (System)"],
  ["de", "settings.keyboardShortcuts", "Werkzeuge/Kürzel"],
  ["de", "tool.pen", "Freihand"],
  ["de", "update.check.upToDate", "Sie haben bereits die neueste Version (v{version})."],
  ["de", "settings.help.tutorials.desc", "Erfahren Sie, wie Sie Vellumio effektiv nutzen"],
  ["zh", "language.auto", "自动（系统）"],
  ["zh", "settings.keyboardShortcuts", "工具/快捷键"],
  ["zh", "tool.pen", "自由绘制"],
  ["zh", "update.check.upToDate", "已是最新版本（v{version}）。"],
  ["ja", "language.auto", "自動（システム）"],
  ["ja", "settings.keyboardShortcuts", "ツール/ショートカット"],
  ["ja", "tool.pen", "フリーハンド"],
  ["ja", "update.check.upToDate", "最新のバージョンです（v{version}）。"],
  ["ko", "language.auto", "자동 (시스템)"],
  ["ko", "settings.keyboardShortcuts", "도구/단축키"],
  ["ko", "tool.pen", "자유 그리기"],
  ["ko", "update.check.upToDate", "최신 버전을 사용 중입니다(v{version})."],
  ["ru", "language.auto", "Авто (Система)"],
  ["ru", "settings.keyboardShortcuts", "Инструменты/Клавиши"],
  ["ru", "tool.pen", "Свободное рисование"],
  ["ru", "update.check.upToDate", "У вас уже последняя версия (v{version})."],
  ["ar", "language.auto", "تلقائي (النظام)"],
  ["ar", "settings.keyboardShortcuts", "اختصارات لوحة المفاتيح"],
  ["ar", "tool.pen", "رسم حر"],
  ["ar", "update.check.upToDate", "أنت تستخدم أحدث إصدار (v{version})."],
];

const LANGUAGE_NAMES = {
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
};

// Texts that are rightly the same as the English one: words the language
// spells alike. Everything else must be translated.
const SAME_AS_ENGLISH: Partial<Record<Language, string[]>> = {
  pt: [
    "settings.interfaceSection", // "Interface"
    "settings.toolbarOrientation.horizontal", // "Horizontal"
    "settings.toolbarOrientation.vertical", // "Vertical"
    "rainbow.normal", // "Normal"
  ],
  es: [
    "settings.toolbarOrientation.horizontal",
    "settings.toolbarOrientation.vertical",
    "rainbow.normal",
  ],
  fr: ["settings.application", "tool.rectangle", "rainbow.normal"],
  // "Whiteboard" and "Updates" are the usual German words in software.
  de: [
    "settings.toolbarOrientation.horizontal",
    "tool.text",
    "tool.whiteboard",
    "rainbow.normal",
    "update.check.title",
  ],
};

const translated = SUPPORTED_LANGUAGES.filter((language) => language !== "en");

function placeholders(text: string): string[] {
  return (text.match(/\{[^{}]*\}/g) ?? []).sort();
}

function entries(language: Language): [string, string][] {
  return Object.entries(TRANSLATIONS[language]) as [string, string][];
}

describe("translation tables", () => {
  it.each(COVERAGE)("%s holds exactly its documented keys", (language, untranslated) => {
    // Each key left out is one English has, so none is left out unnoticed.
    expect(untranslated.filter((key) => !englishKeys.includes(key))).toEqual([]);
    const expected = englishKeys.filter((key) => !untranslated.includes(key));
    expect(Object.keys(TRANSLATIONS[language]).sort()).toEqual(expected.sort());
  });

  it("has no text for the keys the overlay resolves itself", () => {
    for (const language of SUPPORTED_LANGUAGES) {
      expect(TRANSLATIONS[language]).not.toHaveProperty(["tool.drag"]);
      expect(TRANSLATIONS[language]).not.toHaveProperty(["tool.searchFont"]);
    }
  });

  it.each(translated)("%s texts carry exactly the placeholders of English", (language) => {
    const english = TRANSLATIONS.en as Readonly<Record<string, string>>;
    const mismatches = entries(language).filter(
      ([key, text]) => placeholders(text).join() !== placeholders(english[key] ?? "").join(),
    );
    expect(mismatches).toEqual([]);
  });

  it.each(QUOTED_ROWS)("%s %s is the quoted text", (language, key, text) => {
    expect(TRANSLATIONS[language]).toHaveProperty([key], text);
  });

  it.each(SUPPORTED_LANGUAGES)("%s names every language in its own script", (language) => {
    const names = Object.fromEntries(entries(language).filter(([key]) => key in LANGUAGE_NAMES));
    expect(names).toEqual(LANGUAGE_NAMES);
  });

  it.each(SUPPORTED_LANGUAGES)("%s keeps the product name in its texts", (language) => {
    const table = TRANSLATIONS[language];
    expect(table["settings.help.tutorials.desc"]).toContain("Vellumio");
    expect(table["update.available.message"]).toContain("Vellumio");
  });

  it.each(translated)("%s translates every text it holds", (language) => {
    const english = TRANSLATIONS.en as Readonly<Record<string, string>>;
    const allowed = SAME_AS_ENGLISH[language] ?? [];
    const untranslated = entries(language)
      .filter(([key, text]) => text === english[key])
      .map(([key]) => key)
      .filter((key) => !(key in LANGUAGE_NAMES) && !allowed.includes(key));
    expect(untranslated).toEqual([]);
  });

  // An empty text would silently show English; stray spaces or decomposed
  // accents make texts differ from what the pages compare and display.
  it.each(SUPPORTED_LANGUAGES)("%s texts are non-empty, trimmed and NFC", (language) => {
    const faulty = entries(language).filter(
      ([, text]) => text === "" || text !== text.trim() || text !== text.normalize("NFC"),
    );
    expect(faulty).toEqual([]);
  });

  it("puts a no-break space before French colons and between a number and px", () => {
    const faulty = entries("fr").filter(([, text]) => /[^\u00a0\u202f][:;!?]|\}px/.test(text));
    expect(faulty).toEqual([]);
  });
});
