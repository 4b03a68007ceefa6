// Builds the toolbar's development harness (pages/dev, never part of the
// program) into a temporary folder and opens it with settings in the query.
import type { BrowserContext, Page } from "playwright-core";
import { productionBuild } from "./buildPages";

export function buildToolbarHarness(): Promise<string> {
  return productionBuild("vellumio-toolbar-harness-", "dev/toolbar-harness.html");
}

// Wide enough for the fluent themes' one-row toolbar.
export const HARNESS_VIEWPORT = { width: 1440, height: 800 };

export interface HarnessPage {
  page: Page;
  errors: string[];
}

export async function openHarness(
  context: BrowserContext,
  baseUrl: string,
  settings: Record<string, unknown>,
): Promise<HarnessPage> {
  const page = await context.newPage();
  await page.setViewportSize(HARNESS_VIEWPORT);
  // Submenus then stand still at once, so what is measured is where they stay.
  await page.emulateMedia({ reducedMotion: "reduce" });
  await page.route("**/favicon.ico", (route) => route.fulfill({ status: 204 }));
  const errors: string[] = [];
  page.on("pageerror", (error) => errors.push(`page error: ${error.message}`));
  page.on("console", (message) => {
    if (message.type() === "error") errors.push(`console: ${message.text()}`);
  });
  const query = new URLSearchParams(
    Object.entries(settings).map(([k, v]) => [k, typeof v === "string" ? v : JSON.stringify(v)]),
  );
  await page.goto(`${baseUrl}dev/toolbar-harness.html?${query}`);
  await page.waitForSelector("#toolbar .toolbar__container");
  // Fonts and the first layout pass settle before anything is measured.
  await page.evaluate(() => document.fonts.ready.then(() => undefined));
  return { page, errors };
}

// The colour of one screen pixel, read back from a screenshot.
export async function pixelAt(page: Page, x: number, y: number): Promise<[number, number, number]> {
  const png = await page.screenshot({ clip: { x, y, width: 1, height: 1 } });
  return page.evaluate(async (base64) => {
    const image = new Image();
    image.src = `data:image/png;base64,${base64}`;
    await image.decode();
    const canvas = document.createElement("canvas");
    canvas.width = 1;
    canvas.height = 1;
    const context = canvas.getContext("2d")!;
    context.drawImage(image, 0, 0);
    const [r, g, b] = context.getImageData(0, 0, 1, 1).data;
    return [r!, g!, b!] as [number, number, number];
  }, png.toString("base64"));
}
