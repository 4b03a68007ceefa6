// The floating toolbar in Chromium through its development harness: the four
// layouts in the five themes (screenshots to look at, a few pixels checked),
// dragging with the magnetic border, and where popovers open.
import { rm } from "node:fs/promises";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { launchChromium, type Browser } from "./harness/chromium";
import { saveScreenshot } from "./harness/screenshot";
import { serveFolder, type StaticServer } from "./harness/staticServer";
import { buildToolbarHarness, openHarness, pixelAt } from "./harness/toolbarHarness";

let browser: Browser;
let server: StaticServer;
let dir: string;

beforeAll(async () => {
  dir = await buildToolbarHarness();
  server = await serveFolder(dir);
  browser = await launchChromium();
});

afterAll(async () => {
  await browser?.close();
  await server?.close();
  await rm(dir, { recursive: true, force: true });
});

const BASE = { show_tool_bar: true, tool_bar_x: 40, tool_bar_y: 40, magnetic_border: true };

function open(settings: Record<string, unknown>) {
  return openHarness(browser.context, server.baseUrl, { ...BASE, ...settings });
}

async function rectOf(page: Page, selector: string) {
  const box = await page.locator(selector).first().boundingBox();
  if (box === null) {
    throw new Error(`${selector} is not shown`);
  }
  return box;
}

// The theme's background over the harness's #808080 page.
const BACKGROUNDS: Record<string, [number, number, number]> = {
  dark: [6, 6, 6],
  light: [249, 249, 249],
  brutalism: [250, 224, 79],
  "fluent-light": [243, 246, 251],
  "fluent-dark": [47, 51, 57],
};

// A point on each layout's own background, away from buttons and borders.
async function backgroundPoint(page: Page, layout: string): Promise<[number, number]> {
  const box = await rectOf(page, "#toolbar .toolbar__container");
  if (layout === "wheel") {
    return [box.x + 179, box.y + 53];
  }
  // Inside the border, in the container's padding.
  return [box.x + 3, box.y + box.height / 2];
}

const near = (got: number[], want: number[]) => got.every((v, i) => Math.abs(v - want[i]!) <= 3);

describe("layouts and themes", () => {
  const cases = ["horizontal", "vertical", "panel", "wheel"].flatMap((layout) =>
    Object.keys(BACKGROUNDS).map((theme) => [layout, theme] as const),
  );

  it.each(cases)("%s in %s", async (layout, theme) => {
    const { page, errors } = await open({ toolbar_orientation: layout, theme });
    await saveScreenshot(page, `toolbar-${layout}-${theme}`);
    const [x, y] = await backgroundPoint(page, layout);
    const color = await pixelAt(page, x, y);
    expect(near(color, BACKGROUNDS[theme]!), `${color} at ${x},${y}`).toBe(true);
    expect(errors, errors.join("\n")).toEqual([]);
    await page.close();
  });

  it("a custom background colour replaces the theme's", async () => {
    const { page } = await open({ theme: "dark", toolbar_background_color: "#ffe44d" });
    await saveScreenshot(page, "toolbar-horizontal-custom-background");
    const [x, y] = await backgroundPoint(page, "horizontal");
    expect(near(await pixelAt(page, x, y), [249, 223, 80])).toBe(true);
    await page.close();
  });
});

describe("dragging", () => {
  it("a drop near the left edge snaps, turns vertical and saves", async () => {
    const { page } = await open({ tool_bar_x: 300, tool_bar_y: 300 });
    const grip = await rectOf(page, "#toolbar .toolbar__brand");
    const start = { x: grip.x + grip.width / 2, y: grip.y + grip.height / 2 };
    await page.mouse.move(start.x, start.y);
    await page.mouse.down();
    await page.mouse.move(start.x - 150, start.y, { steps: 5 });
    await page.mouse.move(30, start.y, { steps: 5 });
    await page.waitForSelector(".magnetic-drop-overlay__zone.is-active");
    await saveScreenshot(page, "toolbar-drag-magnetic-preview");
    const active = page.locator(".magnetic-drop-overlay__zone.is-active");
    expect(await active.getAttribute("points")).toBe("0,100 0,0 50,50");
    await page.mouse.up();
    await page.waitForSelector("#toolbar.orient-vertical");
    await page.waitForFunction(() => {
      const el = document.getElementById("toolbar");
      return el?.style.left === "8px" && !el.classList.contains("is-magnetic-snapping");
    });
    const calls = await page.evaluate(() => window.__toolbarHarness?.calls ?? []);
    const saved = calls.filter((c) => c.cmd === "set_settings").map((c) => c.args.newSettings);
    expect(saved).toContainEqual({ tool_bar_x: 8, tool_bar_y: expect.any(Number) });
    expect(calls.some((c) => c.cmd === "set_toolbar_orientation")).toBe(true);
    expect(await page.locator(".magnetic-drop-overlay").count()).toBe(0);
    await page.close();
  });

  it("without the magnetic border the toolbar stays where it is dropped", async () => {
    const from = { x: 300, y: 300 };
    const { page } = await open({ tool_bar_x: from.x, tool_bar_y: from.y, magnetic_border: false });
    const grip = await rectOf(page, "#toolbar .toolbar__brand");
    const by = { x: -105, y: 100 };
    await page.mouse.move(grip.x + 5, grip.y + 5);
    await page.mouse.down();
    await page.mouse.move(grip.x + 5 + by.x, grip.y + 5 + by.y, { steps: 4 });
    await page.mouse.up();
    const box = await rectOf(page, "#toolbar");
    expect([Math.round(box.x), Math.round(box.y)]).toEqual([from.x + by.x, from.y + by.y]);
    expect(await page.locator("#toolbar.orient-horizontal").count()).toBe(1);
    await page.close();
  });
});

describe("staying inside the window", () => {
  it.each(["horizontal", "vertical", "panel", "wheel"])(
    "%s: a refresh that puts the toolbar off-screen brings it back at once",
    async (layout) => {
      const { page, errors } = await open({ toolbar_orientation: layout });
      await page.evaluate(() =>
        window.__toolbarApp?.applyRefreshedSettings({ tool_bar_x: 5000, tool_bar_y: 4000 }),
      );
      await page.waitForFunction(() => {
        const r = document.getElementById("toolbar")?.getBoundingClientRect();
        return r !== undefined && r.right <= innerWidth - 5 && r.bottom <= innerHeight - 5;
      });
      const box = await rectOf(page, "#toolbar");
      expect(box.x).toBeGreaterThanOrEqual(5);
      expect(errors, errors.join("\n")).toEqual([]);
      await page.close();
    },
  );
});

describe("popover placement", () => {
  it("near the right edge a popover is pushed inside and its arrow still points at the button", async () => {
    const { page } = await open({ tool_bar_x: 400, tool_bar_y: 40 });
    await page.locator('#toolbar [data-anchor="text"]').click({ button: "right" });
    const popover = await rectOf(page, ".toolbar__submenu--text.is-open");
    const anchor = await rectOf(page, '#toolbar [data-anchor="text"]');
    const arrow = await rectOf(page, ".toolbar__submenu--text .toolbar__submenu-arrow");
    await saveScreenshot(page, "toolbar-popover-right-edge");
    const width = page.viewportSize()!.width;
    expect(popover.x + popover.width).toBeLessThanOrEqual(width - 8 + 0.5);
    expect(popover.y).toBeGreaterThan(anchor.y + anchor.height);
    expect(Math.abs(arrow.x + arrow.width / 2 - (anchor.x + anchor.width / 2))).toBeLessThan(3);
    await page.close();
  });

  it("a panel in the lower half opens popovers below the button, arrow pointing up at it", async () => {
    const { page } = await open({
      toolbar_orientation: "panel",
      app_scale: 70,
      tool_bar_x: 40,
      tool_bar_y: 480,
    });
    expect(await page.locator("#toolbar.pos-bottom").count()).toBe(1);
    await page.locator('#toolbar [data-anchor="arrow"]').click({ button: "right" });
    const popover = await rectOf(page, ".toolbar__submenu--arrow.is-open");
    const anchor = await rectOf(page, '#toolbar [data-anchor="arrow"]');
    const arrow = await rectOf(page, ".toolbar__submenu--arrow .toolbar__submenu-arrow");
    await saveScreenshot(page, "toolbar-panel-popover-bottom");
    expect(Math.abs(arrow.x + arrow.width / 2 - (anchor.x + anchor.width / 2))).toBeLessThan(3);
    // Between the button and the popover, on the popover's upper edge.
    expect(popover.y).toBeGreaterThan(anchor.y + anchor.height);
    expect(arrow.y + arrow.height / 2).toBeGreaterThan(anchor.y + anchor.height);
    expect(arrow.y + arrow.height / 2).toBeLessThan(popover.y + 2);
    await page.close();
  });

  it("the column's stroke panel opens beside the toolbar, level with its button", async () => {
    const { page } = await open({ toolbar_orientation: "vertical", tool_bar_x: 40, tool_bar_y: 5 });
    await page.locator("#toolbar .toolbar__stroke-compact").click();
    const panel = await rectOf(page, ".toolbar__submenu--stroke.is-open");
    const button = await rectOf(page, "#toolbar .toolbar__stroke-compact");
    const toolbar = await rectOf(page, "#toolbar .toolbar__container");
    await saveScreenshot(page, "toolbar-vertical-stroke-panel");
    expect(Math.abs(panel.x - (toolbar.x + toolbar.width))).toBeLessThan(2);
    expect(Math.abs(panel.y - (button.y - 6))).toBeLessThan(2);
    await page.locator(".toolbar__submenu--stroke input[type=range]").fill("30");
    await expect.poll(() => page.locator(".toolbar__stroke-number").textContent()).toBe("30");
    await page.locator("#toolbar .toolbar__stroke-compact").click();
    await page.waitForSelector(".toolbar__submenu--stroke", { state: "detached" });
    await page.close();
  });

  it("a wheel popover sits beside the ring on the side its tool leans to", async () => {
    const { page } = await open({ toolbar_orientation: "wheel", tool_bar_x: 300, tool_bar_y: 200 });
    await page.locator('#toolbar [data-anchor="arrow"]').click({ button: "right" });
    const popover = await rectOf(page, ".toolbar__submenu--arrow.is-open");
    const wheel = await rectOf(page, "#toolbar .toolbar__wheel");
    await saveScreenshot(page, "toolbar-wheel-popover");
    // The arrow tool is the fifth of ten: right of the centre, low on the ring.
    expect(popover.x).toBeGreaterThan(wheel.x + wheel.width / 2);
    await page.close();
  });
});
