// A blank page in Chromium with the engine bundle and Excalifont loaded.
import { mkdir, readFile, writeFile } from "node:fs/promises";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import type { Page } from "playwright-core";
import { launchChromium, type Browser } from "../../browser/harness/chromium";
import type { EngineTestApi } from "../page/entry";

// The face the build ships (see vite.config.ts).
const EXCALIFONT = fileURLToPath(
  new URL("../../../shared/fonts/excalifont/Excalifont-Regular.woff2", import.meta.url),
);

export const OUTPUT_DIR =
  process.env.VELLUMIO_TEST_OUTPUT !== undefined
    ? join(process.env.VELLUMIO_TEST_OUTPUT, "engine")
    : fileURLToPath(new URL("../../../test-output/engine", import.meta.url));

declare global {
  interface Window {
    engineTest: EngineTestApi;
  }
}

export interface EnginePage {
  browser: Browser;
  page: Page;
  errors: string[];
  close(): Promise<void>;
}

export async function openEnginePage(bundle: string): Promise<EnginePage> {
  const browser = await launchChromium();
  const page = await browser.context.newPage();
  const errors: string[] = [];
  page.on("pageerror", (error) => errors.push(error.message));
  page.on("console", (message) => {
    if (message.type() === "error") errors.push(message.text());
  });
  await page.setContent("<!doctype html><html><body style='margin:0'></body></html>");
  await page.addScriptTag({ content: bundle });
  const font = (await readFile(EXCALIFONT)).toString("base64");
  await page.evaluate(async (base64) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const face = new FontFace("Excalifont", bytes);
    document.fonts.add(await face.load());
  }, font);
  return { browser, page, errors, close: () => browser.close() };
}

// Screenshots for people to look at; tests never compare them.
export async function savePng(name: string, dataUrl: string): Promise<string> {
  await mkdir(OUTPUT_DIR, { recursive: true });
  const path = join(OUTPUT_DIR, `${name}.png`);
  await writeFile(path, Buffer.from(dataUrl.replace(/^data:image\/png;base64,/, ""), "base64"));
  return path;
}
