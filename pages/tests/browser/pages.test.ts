// The built pages in Chromium against the fake backend: what they are made
// of, how they boot, and the bridge as the pages' own bundle runs it.
import { readdir, readFile } from "node:fs/promises";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, inject, it } from "vitest";
import { COMMAND_METHODS, SUBSCRIPTIONS } from "../facadeTable";
import { launchChromium, type Browser } from "./harness/chromium";
import { TEST_DSN } from "./harness/constants";
import { openPage, waitForBoot, type FakeBackend } from "./harness/fakeBackend";
import { saveScreenshot } from "./harness/screenshot";

const baseUrl = inject("baseUrl");
const distDir = inject("distDir");

let browser: Browser;
beforeAll(async () => {
  browser = await launchChromium();
});
afterAll(async () => {
  await browser.close();
});

// "assets/app-1a2b3c4d.js" -> "assets/app.js", wherever it stands.
function withoutHash(text: string): string {
  return text.replace(/-[0-9a-z]{8}(\.(?:js|css|ttf|woff2))\b/g, "$1");
}

async function builtFiles(): Promise<string[]> {
  const entries = await readdir(distDir, { recursive: true, withFileTypes: true });
  return entries
    .filter((entry) => entry.isFile())
    .map((entry) => join(entry.parentPath, entry.name).slice(distDir.length + 1))
    .sort();
}

function requestedAssets(backend: FakeBackend): string[] {
  return backend.requests
    .filter((url) => url.startsWith(baseUrl))
    .map((url) => withoutHash(url.slice(baseUrl.length)));
}

// The items of Sentry envelopes sent so far: [item header, item payload].
function ingestItems(backend: FakeBackend): [{ type: string }, Record<string, unknown>][] {
  return backend.ingest.flatMap(({ body }) => {
    const lines = body.split("\n").filter((line) => line !== "");
    const items: [{ type: string }, Record<string, unknown>][] = [];
    for (let i = 1; i + 1 < lines.length; i += 2) {
      items.push([JSON.parse(lines[i]!), JSON.parse(lines[i + 1]!)]);
    }
    return items;
  });
}

describe("the build output", () => {
  it("holds the seventeen files, each named after its module or font", async () => {
    expect((await builtFiles()).map(withoutHash).sort()).toEqual([
      "app.html",
      "assets/Excalifont-Regular.woff2",
      "assets/Inter_18pt-Bold.ttf",
      "assets/Inter_18pt-Medium.ttf",
      "assets/Inter_18pt-Regular.ttf",
      "assets/Inter_18pt-SemiBold.ttf",
      "assets/RippleEffect.css",
      "assets/RippleEffect.js",
      "assets/TextEditor.css",
      "assets/TextEditor.js",
      "assets/app.css",
      "assets/app.js",
      "assets/plan.js",
      "assets/settings.css",
      "assets/settings.js",
      "assets/telemetry.js",
      "settings.html",
    ]);
  });

  it.each([
    ["app.html", "Vellumio", "app"],
    ["settings.html", "Vellumio Settings", "settings"],
  ])("%s loads its modules by relative links, with nothing inline", async (file, title, entry) => {
    const html = await readFile(join(distDir, file), "utf8");
    expect(html).toContain(`<title>${title}</title>`);
    const tags = [...html.matchAll(/<(script|link)\b[^>]*>/g)].map(([tag]) =>
      withoutHash(tag.replace(/(src|href)="([^"]+)"/, "$1=$2").replace(/"/g, "")),
    );
    expect(tags).toEqual([
      `<script type=module crossorigin src=./assets/${entry}.js>`,
      `<link rel=stylesheet crossorigin href=./assets/${entry}.css>`,
    ]);
    expect(html).not.toMatch(/<script>|<style|style=/);
  });

  it("carries the reporting DSN in the bridge module", async () => {
    const telemetry = (await builtFiles()).find(
      (file) => withoutHash(file) === "assets/telemetry.js",
    );
    expect(await readFile(join(distDir, telemetry!), "utf8")).toContain(TEST_DSN);
  });
});

describe("the overlay page", () => {
  let overlay: FakeBackend;
  beforeAll(async () => {
    overlay = await openPage(browser.context, `${baseUrl}app.html`);
    await waitForBoot(overlay, "app");
  });

  it("boots by reading the settings, with no error", async () => {
    // Start-up metrics may go first; the settings read is the first real command.
    expect((await overlay.calls()).find((call) => call.cmd === "get_settings")).toEqual({
      cmd: "get_settings",
      args: {},
    });
    expect(overlay.errors).toEqual([]);
  });

  it("has the facade's members in order", async () => {
    const keys = await overlay.page.evaluate(() => Object.keys(window.electronAPI));
    expect(keys).toEqual([
      "isMac",
      ...COMMAND_METHODS.map(([name]) => name),
      ...SUBSCRIPTIONS.map(([name]) => name),
    ]);
  });

  it("fetches the ripple module and its style sheet after the first render, the text editor not yet", async () => {
    await overlay.page.waitForSelector(".ripple-layer", { state: "attached" });
    const assets = requestedAssets(overlay);
    expect(assets).toEqual(
      expect.arrayContaining(["assets/RippleEffect.js", "assets/RippleEffect.css"]),
    );
    expect(assets.filter((asset) => asset.startsWith("assets/TextEditor"))).toEqual([]);
  });

  it("draws Excalifont from the built file", async () => {
    const faces = await overlay.page.evaluate(async () =>
      (await document.fonts.load("16px Excalifont", "Aa")).map((face) => face.status),
    );
    expect(faces).toEqual(["loaded"]);
    expect(requestedAssets(overlay)).toContain("assets/Excalifont-Regular.woff2");
  });

  it("sends each command method's command with its exact arguments", async () => {
    const before = (await overlay.calls()).length;
    await overlay.page.evaluate(
      async (table) => {
        const api = window.electronAPI as unknown as Record<string, (...a: unknown[]) => unknown>;
        for (const [name, args] of table) {
          await Promise.resolve(api[name]!(...args)).catch(() => undefined);
        }
      },
      COMMAND_METHODS.map(([name, args]) => [name, args] as const),
    );
    const sent = (await overlay.calls()).slice(before);
    expect(sent).toEqual(COMMAND_METHODS.map(([, , cmd, args]) => ({ cmd, args })));
  });

  it("passes a refresh_settings payload to onRefreshSettings until unsubscribed", async () => {
    // The overlay application listens too; count ours on top of it.
    const before = await overlay.listenerCount("refresh_settings");
    await overlay.page.evaluate(() => {
      const received: unknown[] = [];
      Object.assign(window, { received });
      const unsubscribe = window.electronAPI.onRefreshSettings((payload) => received.push(payload));
      Object.assign(window, { unsubscribe });
    });
    await expect.poll(() => overlay.listenerCount("refresh_settings")).toBe(before + 1);
    await overlay.emit("refresh_settings", { theme: "light", scale: 125 });
    await overlay.page.evaluate(() => (window as unknown as { unsubscribe(): void }).unsubscribe());
    await overlay.emit("refresh_settings", { theme: "dark" });

    expect(
      await overlay.page.evaluate(() => (window as unknown as { received: unknown[] }).received),
    ).toEqual([{ theme: "light", scale: 125 }]);
    await expect.poll(() => overlay.listenerCount("refresh_settings")).toBe(before);
    expect(await overlay.commands()).toContain("plugin:event|unlisten");
  });

  it("reports an uncaught error tagged with the page, release and environment", async () => {
    await overlay.page.evaluate(() => {
      setTimeout(() => {
        throw new Error("a test error from the overlay");
      });
    });
    await expect
      .poll(() => ingestItems(overlay).filter(([header]) => header.type === "event").length)
      .toBe(1);
    const [, event] = ingestItems(overlay).find(([header]) => header.type === "event")!;
    expect(event).toMatchObject({
      release: "vellumio@1.1.101",
      environment: "production",
      tags: { window: "app" },
    });
    expect(JSON.stringify(event)).toContain("a test error from the overlay");
    expect(event.user).toBeUndefined();
    expect(new URL(overlay.ingest[0]!.url).pathname).toBe("/api/42/envelope/");
  });

  it("asks nothing of any other origin", () => {
    const foreign = overlay.requests.filter(
      (url) => !url.startsWith(baseUrl) && !url.startsWith("https://o42.ingest.vellumio.test/"),
    );
    expect(foreign).toEqual([]);
  });
});

describe("the settings page", () => {
  it("reads its configuration, then shows and focuses its own window", async () => {
    const settings = await openPage(browser.context, `${baseUrl}settings.html`);
    await waitForBoot(settings, "settings");
    await expect
      .poll(async () => (await settings.commands()).slice(0, 3))
      .toEqual(["get_configuration", "plugin:window|show", "plugin:window|set_focus"]);
    // After mount: the version and folder lines and the two event subscriptions.
    await expect
      .poll(async () => (await settings.commands()).slice(3).sort())
      .toEqual([
        "get_app_version",
        "get_screenshot_folder",
        "plugin:event|listen",
        "plugin:event|listen",
      ]);
    expect(settings.errors).toEqual([]);
    await saveScreenshot(settings.page, "settings-boot");
  });

  it("still shows its window, with a failure screen, when the configuration cannot be read", async () => {
    const settings = await openPage(browser.context, `${baseUrl}settings.html`, {
      failures: { get_configuration: "command get_configuration not found" },
    });
    await waitForBoot(settings, "settings");
    await expect.poll(() => settings.commands()).toContain("plugin:window|set_focus");
    // A plain-text rejection carries no message of its own.
    expect(await settings.page.textContent(".settings-failure__detail")).toBe(
      "Failed to load configuration",
    );
    await settings.page.click("text=Close");
    await expect.poll(() => settings.commands()).toContain("settings_close_window");
    expect(await settings.page.evaluate(() => document.body.dataset.bootError)).toBe(
      "command get_configuration not found",
    );
  });

  it.each([400, 500, 600, 700])("draws Inter %i from the built TrueType file", async (weight) => {
    const settings = await openPage(browser.context, `${baseUrl}settings.html`);
    await waitForBoot(settings, "settings");
    const loaded = await settings.page.evaluate(
      async (w) => (await document.fonts.load(`${w} 16px Inter`, "Aa")).map((f) => f.weight),
      weight,
    );
    expect(loaded).toEqual([String(weight)]);
    const file = { 400: "Regular", 500: "Medium", 600: "SemiBold", 700: "Bold" }[weight];
    expect(requestedAssets(settings)).toContain(`assets/Inter_18pt-${file}.ttf`);
  });
});
