// @vitest-environment node
// The card's texts in every language, checked against the tray menu's own table.
import { readFileSync } from "node:fs";
import { describe, expect, it } from "vitest";
import { SUPPORTED_LANGUAGES } from "../../shared/telemetry";
import { BOOT_FAILURE_TEXTS, bootFailureTexts, hintParts } from "./bootFailureTexts";

// The tray's texts, read from the native table itself (rows in language
// order, seven texts per row): the card must name the item the user sees.
function trayResetItems(): string[] {
  const source = readFileSync(
    new URL("../../../src/system/tray_menu.cpp", import.meta.url),
    "utf8",
  );
  const table = /kLabels\{\{([\s\S]*?)\}\};/.exec(source)?.[1] ?? "";
  const texts = [...table.matchAll(/"((?:[^"\\]|\\.)*)"/g)].map((m) => m[1]!);
  expect(texts).toHaveLength(SUPPORTED_LANGUAGES.length * 7);
  return SUPPORTED_LANGUAGES.map((_code, row) => texts[row * 7 + 4]!);
}

describe("the boot failure card's texts", () => {
  it("cover exactly the supported languages, in their order", () => {
    expect(Object.keys(BOOT_FAILURE_TEXTS)).toEqual([...SUPPORTED_LANGUAGES]);
  });

  const resetItems = trayResetItems();
  it.each(SUPPORTED_LANGUAGES.map((code, row) => [code, resetItems[row]!]))(
    "%s names the tray's reset item %s, once, in a complete hint",
    (code, trayText) => {
      const texts = bootFailureTexts(code);
      expect(texts.resetItem).toBe(trayText);
      expect(texts.hint.split("{item}")).toHaveLength(2);
      const [before, after] = hintParts(texts);
      expect(before.length).toBeGreaterThan(0);
      expect(before + texts.resetItem + after).not.toContain("{");
      for (const text of [texts.title, texts.fileLabel, texts.close]) {
        expect(text.trim()).not.toBe("");
      }
    },
  );

  it("are translated: no language other than English repeats the English title or hint", () => {
    for (const code of SUPPORTED_LANGUAGES.filter((c) => c !== "en")) {
      expect(BOOT_FAILURE_TEXTS[code].title).not.toBe(BOOT_FAILURE_TEXTS.en.title);
      expect(BOOT_FAILURE_TEXTS[code].hint).not.toBe(BOOT_FAILURE_TEXTS.en.hint);
    }
  });
});
