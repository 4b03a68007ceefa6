import { afterEach, describe, expect, it } from "vitest";
import {
  createTranslator,
  DEFAULT_LANGUAGE,
  LANGUAGE_OPTIONS,
  languageOrAuto,
  LOCALE_ALIASES,
  normalizeLocale,
  resolveLanguage,
  SUPPORTED_LANGUAGES,
  TRANSLATIONS,
  type TranslationKey,
} from "./index";

const TEN = ["en", "pt", "es", "fr", "de", "zh", "ja", "ko", "ru", "ar"];

describe("language list", () => {
  it("lists the languages in order, English by default", () => {
    expect(SUPPORTED_LANGUAGES).toEqual(TEN);
    expect(DEFAULT_LANGUAGE).toBe("en");
  });

  it("offers auto first, then each language under its language key", () => {
    expect(LANGUAGE_OPTIONS).toEqual([
      { code: "auto", name: "language.auto" },
      ...TEN.map((code) => ({ code, name: `language.${code}` })),
    ]);
  });

  it("holds the twenty documented aliases and no others", () => {
    expect(LOCALE_ALIASES).toEqual({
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
    });
  });
});

describe("normalizeLocale", () => {
  it.each([
    [undefined, "en"],
    [null, "en"],
    ["", "en"],
    ["   ", "en"],
    ["pt_BR", "pt"],
    ["zh-Hant-TW", "zh"],
    ["zh_Hans_CN", "zh"],
    ["sr-Latn-RS", "en"],
    ["EN_gb", "en"],
    ["  fr-CA\n", "fr"],
    ["DE-AT", "de"],
    ["es-419", "es"],
    ["pt-AO", "pt"],
    ["ja", "ja"],
    ["ko-KR", "ko"],
    ["ru_RU.UTF-8", "ru"],
    ["ar_EG", "ar"],
    ["C", "en"],
    ["xx-YY", "en"],
    ["-pt", "en"],
    // Names of Object.prototype members must not be mistaken for table entries.
    ["constructor", "en"],
    ["__proto__", "en"],
    ["toString-x", "en"],
  ])("%j gives %s", (tag, expected) => {
    expect(normalizeLocale(tag)).toBe(expected);
  });
});

describe("resolveLanguage", () => {
  it.each([
    ["auto", "pt_BR", "pt"],
    ["auto", "zh-Hant-TW", "zh"],
    ["auto", "sr-Latn-RS", "en"],
    ["auto", "", "en"],
    ["auto", undefined, "en"],
    ["de", "ja-JP", "de"],
    // Not checked: the translator falls back to English for these.
    ["xx", "pt_BR", "xx"],
    ["AUTO", "pt_BR", "AUTO"],
  ])("%j with system locale %j gives %j", (setting, locale, expected) => {
    expect(resolveLanguage(setting, locale)).toBe(expected);
  });
});

describe("languageOrAuto", () => {
  it.each(TEN)("keeps %s", (code) => {
    expect(languageOrAuto(code)).toBe(code);
  });

  it.each([undefined, null, "", "auto", "xx", "PT", "pt-BR", " pt", 7, "constructor"])(
    "turns %j into auto",
    (value) => {
      expect(languageOrAuto(value)).toBe("auto");
    },
  );

  it("makes an unknown stored language follow the system", () => {
    const t = createTranslator(resolveLanguage(languageOrAuto("xx"), "fr-CA"));
    expect(t("tool.pen")).toBe("Dessin Libre");
  });
});

describe("createTranslator", () => {
  it.each([
    ["pt", "tool.pen", "Desenho Livre"],
    // Keys a language leaves out show English.
    ["es", "settings.interfaceSection", "Interface"],
    ["es", "settings.whiteboardSection", "Whiteboard"],
    ["ru", "tool.highlighter", "Highlighter"],
    ["ar", "settings.enabled", "Enabled"],
    // A code without a table uses English.
    ["xx", "tool.pen", "Freehand"],
    ["", "tool.pen", "Freehand"],
    ["constructor", "tool.pen", "Freehand"],
    // Keys no table holds come back as themselves.
    ["de", "tool.drag", "tool.drag"],
    ["ja", "tool.searchFont", "tool.searchFont"],
  ] as const)("%j: %s reads %j", (code, key, expected) => {
    expect(createTranslator(code)(key)).toBe(expected);
  });

  it("gives every key a text in every language", () => {
    const keys = Object.keys(TRANSLATIONS.en) as TranslationKey[];
    for (const language of SUPPORTED_LANGUAGES) {
      const t = createTranslator(language);
      const textless = keys.filter((key) => t(key) === key || t(key) === "");
      expect(textless, language).toEqual([]);
    }
  });

  it("returns the key for an unknown key, even one named like an Object member", () => {
    const t = createTranslator("en");
    // @ts-expect-error a misspelt key is a type error
    expect(t("tool.pne")).toBe("tool.pne");
    expect(t("toString" as TranslationKey)).toBe("toString");
    expect(t("__proto__" as TranslationKey)).toBe("__proto__");
  });

  describe("with an empty text", () => {
    const tables = TRANSLATIONS as unknown as Record<string, Record<string, string>>;
    const saved = { de: tables.de?.["tool.pen"], en: tables.en?.["tool.pen"] };
    afterEach(() => {
      Object.assign(tables.de ?? {}, { "tool.pen": saved.de });
      Object.assign(tables.en ?? {}, { "tool.pen": saved.en });
    });

    it("falls back to English, then to the key", () => {
      Object.assign(tables.de ?? {}, { "tool.pen": "" });
      expect(createTranslator("de")("tool.pen")).toBe("Freehand");
      Object.assign(tables.en ?? {}, { "tool.pen": "" });
      expect(createTranslator("de")("tool.pen")).toBe("tool.pen");
    });
  });

  it.each([
    [
      "en",
      "settings.maxStrokeWidth.desc",
      { min: 72, max: 200 },
      "Set the maximum stroke width from 72px to 200px",
    ],
    ["en", "settings.appScale.desc", { cmd: "Ctrl" }, "Shortcut: Ctrl + and Ctrl -"],
    [
      "en",
      "update.available.message",
      { latest: "1.2.0" },
      "Vellumio 1.2.0 is now available for download. You are currently using version {current}.",
    ],
    [
      "en",
      "update.check.upToDate",
      { version: "1.1.101", unused: "x" },
      "You're on the latest version (v1.1.101).",
    ],
    [
      "en",
      "update.check.available",
      { version: "$& $1" },
      "New version $& $1 is available for download.",
    ],
    ["en", "update.check.available", { version: 0 }, "New version 0 is available for download."],
    ["en", "update.check.available", {}, "New version {version} is available for download."],
    ["en", "tool.pen", { pen: "x" }, "Freehand"],
    [
      "fr",
      "settings.maxStrokeWidth.desc",
      { min: 72, max: 200 },
      "Définissez l’épaisseur maximale du trait entre 72\u00a0px et 200\u00a0px",
    ],
    [
      "pt",
      "update.check.upToDate",
      { version: "1.1.101" },
      "Você já está na versão mais recente (v1.1.101).",
    ],
    // Placeholders are also filled in an English fallback text.
    [
      "ar",
      "settings.maxStrokeWidth.desc",
      { min: 1, max: 2 },
      "Set the maximum stroke width from 1px to 2px",
    ],
  ] as const)("%s %s with %j reads %j", (code, key, values, expected) => {
    expect(createTranslator(code)(key, values)).toBe(expected);
  });

  it("leaves a placeholder alone when its value is undefined", () => {
    const values = { version: undefined, current: "1.0" } as unknown as Record<string, string>;
    expect(createTranslator("en")("update.check.available", values)).toBe(
      "New version {version} is available for download.",
    );
  });

  it("leaves placeholders alone when no values are given", () => {
    expect(createTranslator("en")("settings.appScale.desc")).toBe("Shortcut: {cmd} + and {cmd} -");
  });
});
