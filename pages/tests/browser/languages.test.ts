// Texts of all ten languages in the settings page's font stack: every glyph
// must come from some installed font, none may be a missing-glyph box.
import { afterAll, beforeAll, describe, expect, inject, it } from "vitest";
import { createTranslator, SUPPORTED_LANGUAGES } from "../../shared/translations";
import { launchChromium, type Browser } from "./harness/chromium";
import { openPage, waitForBoot, type FakeBackend } from "./harness/fakeBackend";
import { saveScreenshot } from "./harness/screenshot";

const baseUrl = inject("baseUrl");

// A few texts per language: its own name, a title, a tool and a placeholder.
const SAMPLE = SUPPORTED_LANGUAGES.map((code) => {
  const t = createTranslator(code);
  return {
    code,
    lines: [
      `${t(`language.${code}`)} · ${t("language.auto")}`,
      `${t("settings.keyboardShortcuts")} · ${t("tool.pen")} · ${t("tool.highlighter")}`,
      t("update.check.upToDate", { version: "1.1.101" }),
    ],
  };
});

let browser: Browser;
let settings: FakeBackend;
beforeAll(async () => {
  browser = await launchChromium();
  settings = await openPage(browser.context, `${baseUrl}settings.html`);
  await waitForBoot(settings, "settings");
});
afterAll(async () => {
  await browser.close();
});

describe("the ten languages in the settings page", () => {
  it("render every character with a real glyph", async () => {
    // Tall enough for the whole sample in one screenshot.
    await settings.page.setViewportSize({ width: 960, height: 1280 });
    await settings.page.evaluate((sample) => {
      const body = document.querySelector(".settings-content-wrapper")!;
      for (const { code, lines } of sample) {
        const block = document.createElement("section");
        block.className = "language-sample";
        block.lang = code;
        for (const line of lines) {
          const p = document.createElement("p");
          p.style.margin = "4px 0";
          p.textContent = `${code}: ${line}`;
          block.append(p);
        }
        body.append(block);
      }
    }, SAMPLE);
    await settings.page.evaluate(() => document.fonts.ready);

    // Each character drawn alone in the body's font, compared pixel for pixel
    // with a code point that no font has (the box every missing glyph gets).
    const boxes = await settings.page.evaluate(
      (text) => {
        const font = `32px ${getComputedStyle(document.body).fontFamily}`;
        const canvas = document.createElement("canvas");
        canvas.width = canvas.height = 48;
        const context = canvas.getContext("2d", { willReadFrequently: true })!;
        const draw = (char: string) => {
          context.clearRect(0, 0, 48, 48);
          context.font = font;
          context.fillText(char, 4, 36);
          return context.getImageData(0, 0, 48, 48).data.join(",");
        };
        const missing = draw("\u{10FFFD}");
        const empty = draw(" ");
        const chars = [...new Set(text)].filter((char) => char.trim() !== "");
        return {
          missingIsVisible: missing !== empty,
          boxes: chars.filter((char) => draw(char) === missing || draw(char) === empty),
          checked: chars.length,
        };
      },
      SAMPLE.flatMap(({ lines }) => lines).join(""),
    );

    expect(boxes.missingIsVisible).toBe(true);
    expect(boxes.boxes).toEqual([]);
    expect(boxes.checked).toBeGreaterThan(150);
    await saveScreenshot(settings.page, "languages");
  });

  it.each([
    ["Inter", "en"],
    ["Inter", "ru"],
  ])("draws the Latin and Cyrillic texts in %s (%s)", async (family, code) => {
    const text = SAMPLE.find((s) => s.code === code)!.lines.join(" ");
    const covered = await settings.page.evaluate(([f, t]) => document.fonts.check(`16px ${f}`, t), [
      family,
      text,
    ] as const);
    expect(covered).toBe(true);
  });
});
