// @vitest-environment node
// The card's texts in every language, checked against the tray menu's own table.
import { readFileSync } from "node:fs";
import { describe, expect, it } from "vitest";
import { SUPPORTED_LANGUAGES } from "../../shared/pageBridge";
import {
  BOOT_FAILURE_TEXTS,
  bootFailureTexts,
  hintParts,
  LOAD_ERROR_KINDS,
  loadErrorKind,
} from "./bootFailureTexts";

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
  // The reset replaces a damaged file; it refuses a folder, a FIFO, a link
  // that leads nowhere and a file the user may not write, so those hints must
  // not send the user there.
  const NAMES_RESET = { content: true, noAccess: false, notAFile: false, brokenLink: false };

  it.each(SUPPORTED_LANGUAGES.map((code, row) => [code, resetItems[row]!]))(
    "%s names the tray's reset item %s exactly where the reset can help",
    (code, trayText) => {
      const texts = bootFailureTexts(code);
      expect(texts.resetItem).toBe(trayText);
      for (const kind of LOAD_ERROR_KINDS) {
        const hint = texts.hints[kind];
        expect(hint.split("{item}"), kind).toHaveLength(NAMES_RESET[kind] ? 2 : 1);
        const parts = hintParts(hint);
        expect(parts.item, kind).toBe(NAMES_RESET[kind]);
        expect(parts.before.length, kind).toBeGreaterThan(0);
        expect(parts.before + parts.after, kind).not.toMatch(/[{}]/);
      }
      for (const text of [texts.title, texts.fileLabel, texts.close]) {
        expect(text.trim()).not.toBe("");
      }
    },
  );

  it("are translated: no language other than English repeats the English title or a hint", () => {
    for (const code of SUPPORTED_LANGUAGES.filter((c) => c !== "en")) {
      expect(BOOT_FAILURE_TEXTS[code].title).not.toBe(BOOT_FAILURE_TEXTS.en.title);
      for (const kind of LOAD_ERROR_KINDS) {
        expect(BOOT_FAILURE_TEXTS[code].hints[kind]).not.toBe(BOOT_FAILURE_TEXTS.en.hints[kind]);
      }
    }
  });
});

describe("the kind of a load error", () => {
  // The settings store's texts; the words before the code follow the
  // system's language, the code does not.
  it.each([
    ["syntax error while parsing value - unexpected end of input at line 1 column 10", "content"],
    ["stream did not contain valid UTF-8", "content"],
    ["nested deeper than 32 levels at line 1 column 33", "content"],
    ["Input/output error (os error 5)", "content"],
    // Too large to read: the reset writes a small one over it.
    ["settings file refused: larger than 16 MiB", "content"],
    ["Is a directory (os error 21)", "notAFile"],
    ["Ist ein Verzeichnis (os error 21)", "notAFile"],
    ["not a regular file", "notAFile"],
    ["No such file or directory (os error 2)", "brokenLink"],
    ["Too many levels of symbolic links (os error 40)", "brokenLink"],
    ["Permission denied (os error 13)", "noAccess"],
    ["Operation not permitted (os error 1)", "noAccess"],
    // A JSON message may quote anything the file holds.
    ["syntax error; last read: '(os error 21)x' at line 1 column 20", "content"],
  ])("%s is %s", (error, kind) => {
    expect(loadErrorKind(error)).toBe(kind);
  });
});
