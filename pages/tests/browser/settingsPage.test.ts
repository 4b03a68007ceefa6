// The settings page built and drawn in Chromium at its window's size: every
// tab in two themes and three languages, saved for people to look at, and
// checked for the faults a screenshot would show (text running out of the
// window, missing palette).
import { afterAll, beforeAll, describe, expect, inject, it } from "vitest";
import { launchChromium, type Browser } from "./harness/chromium";
import { DEFAULT_SETTINGS, openPage, waitForBoot } from "./harness/fakeBackend";
import { saveScreenshot } from "./harness/screenshot";

const baseUrl = inject("baseUrl");

const TABS = ["appearance", "whiteboard", "shortcuts", "help", "about"] as const;

const SETTINGS = {
  ...DEFAULT_SETTINGS,
  show_drawing_border: true,
  magnetic_border: true,
  key_binding_show_hide_app: "Control+Shift+D",
  key_binding_show_hide_toolbar: "Control+Shift+T",
  key_binding_show_hide_whiteboard: "Control+K",
  key_binding_show_hide_drawings: "[NULL]",
  key_binding_clear_desk: "Control+Delete",
  key_binding_toggle_toolbar_orientation: "Control+Space",
  key_binding_show_hide_app_default: "Control+Shift+D",
  key_binding_show_hide_toolbar_default: "Control+T",
  key_binding_show_hide_drawings_default: "Control+H",
  toolbar_items: { tool_pen: { enabled: true, shortcut: "2" }, tool_laser: { enabled: false } },
  whiteboard_background_color: "#f5faff",
  max_stroke_width: 72,
  max_stroke_width_min: 72,
  max_stroke_width_max: 200,
};

let browser: Browser;
beforeAll(async () => {
  browser = await launchChromium();
});
afterAll(async () => {
  await browser.close();
});

describe.each(["dark", "light"])("the settings page in the %s theme", (theme) => {
  it.each(["en", "ja", "ar"])("draws every tab in %s inside the window", async (language) => {
    const page = await openPage(browser.context, `${baseUrl}settings.html`, {
      answers: {
        get_configuration: { ...SETTINGS, theme, language, initial_settings_tab: "appearance" },
        get_app_version: "1.1.101",
        get_screenshot_folder: "/home/me/Pictures/Vellumio",
        check_for_updates: { status: "up_to_date", currentVersion: "1.1.101" },
      },
    });
    await page.page.setViewportSize({ width: 700, height: 760 });
    await waitForBoot(page, "settings");
    await page.page.evaluate(() => document.fonts.ready);
    const tabs = page.page.locator(".settings-tab");
    for (const [index, tab] of TABS.entries()) {
      await tabs.nth(index).click();
      if (tab === "about") {
        await page.page.locator(".about-updates .button").click();
        await page.page.locator(".about-licenses-header").click();
      }
      // A picture taken mid-transition shows a half-turned chevron.
      await page.page.waitForFunction(() =>
        document.getAnimations().every((animation) => animation.playState !== "running"),
      );
      const layout = await page.page.evaluate(() => {
        const content = document.querySelector(".settings-content-wrapper")!;
        const container = document.querySelector(".settings-container")!;
        return {
          overflowsSideways: content.scrollWidth > content.clientWidth,
          background: getComputedStyle(container).backgroundColor,
        };
      });
      expect(layout.overflowsSideways, `${tab} runs out of the window`).toBe(false);
      expect(layout.background).toBe(theme === "dark" ? "rgb(30, 30, 30)" : "rgb(245, 245, 245)");
      await saveScreenshot(page.page, `settings-${theme}-${language}-${tab}`);
    }
    expect(page.errors).toEqual([]);
    await page.page.close();
  });
});

describe("a theme name without a palette", () => {
  it("draws with the default palette", async () => {
    const page = await openPage(browser.context, `${baseUrl}settings.html`, {
      answers: {
        get_configuration: { ...SETTINGS, theme: "neon", initial_settings_tab: "appearance" },
      },
    });
    await waitForBoot(page, "settings");
    const colours = await page.page.evaluate(() => {
      const style = getComputedStyle(document.querySelector(".settings-container")!);
      const title = getComputedStyle(document.querySelector(".settings-item-title")!);
      return [style.backgroundColor, title.color];
    });
    expect(colours).toEqual(["rgb(30, 30, 30)", "rgb(255, 255, 255)"]);
    await page.page.close();
  });
});

describe.each([
  ["brutalism", "rgb(255, 248, 214)"],
  ["fluent-light", "rgba(243, 243, 243, 0.78)"],
  ["fluent-dark", "rgb(38, 41, 46)"],
  ["fluent", "rgb(38, 41, 46)"],
])("the %s theme", (theme, background) => {
  it("draws its palette", async () => {
    const page = await openPage(browser.context, `${baseUrl}settings.html`, {
      answers: { get_configuration: { ...SETTINGS, theme, initial_settings_tab: "shortcuts" } },
    });
    await page.page.setViewportSize({ width: 700, height: 760 });
    await waitForBoot(page, "settings");
    expect(
      await page.page.evaluate(
        () => getComputedStyle(document.querySelector(".settings-container")!).backgroundColor,
      ),
    ).toBe(background);
    await saveScreenshot(page.page, `settings-${theme}-en-shortcuts`);
    await page.page.close();
  });
});

describe("the drawn sizes of the tab-specific controls", () => {
  it("match the page's look on the shortcuts and appearance tabs", async () => {
    const page = await openPage(browser.context, `${baseUrl}settings.html`, {
      answers: { get_configuration: { ...SETTINGS, initial_settings_tab: "shortcuts" } },
    });
    await page.page.setViewportSize({ width: 700, height: 760 });
    await waitForBoot(page, "settings");
    const box = (selector: string) =>
      page.page.evaluate((query) => {
        const rect = document.querySelector(query)!.getBoundingClientRect();
        return [rect.width, rect.height];
      }, selector);
    // Every recorder, the toolbar items' too, is at least 140 px wide.
    const [toolRecorder] = await box(".toolbar-item .shortcut-recorder");
    expect(toolRecorder).toBeGreaterThanOrEqual(140);
    await page.page.locator(".settings-tab").first().click();
    for (const selector of [
      ".settings-orientation-preview--horizontal .mini-dot",
      ".settings-orientation-preview--wheel .mini-dot",
    ]) {
      expect(await box(selector), selector).toEqual([3, 3]);
    }
    const [centre] = await box(".settings-orientation-preview--wheel .mini-dots");
    expect(centre).toBe(10);
    await page.page.close();
  });
});

describe("the brutalism theme's controls", () => {
  it("have 2 px borders and square corners", async () => {
    const page = await openPage(browser.context, `${baseUrl}settings.html`, {
      answers: {
        get_configuration: { ...SETTINGS, theme: "brutalism", initial_settings_tab: "shortcuts" },
      },
    });
    await page.page.setViewportSize({ width: 700, height: 760 });
    await waitForBoot(page, "settings");
    const edges = await page.page.evaluate(() =>
      [".button", ".selectbar", ".record-block", ".hotkey-pill .key", ".settings-chip"].map(
        (selector) => {
          const style = getComputedStyle(document.querySelector(selector)!);
          return [selector, style.borderTopWidth, style.borderTopLeftRadius];
        },
      ),
    );
    for (const [selector, width, radius] of edges) {
      expect([width, radius], selector).toEqual(["2px", "0px"]);
    }
    await page.page.close();
  });
});
