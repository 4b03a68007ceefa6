// The built overlay page in Chromium against the fake backend: the boot
// sequence, drawing with the mouse, undo, the text editor and the laser's
// ripple, read back from the canvas's pixels, and the whiteboard's patterns
// read back from the page's screenshot.
import { afterAll, beforeAll, describe, expect, inject, it } from "vitest";
import { launchChromium, type Browser } from "../browser/harness/chromium";
import {
  DEFAULT_SETTINGS,
  openPage,
  waitForBoot,
  type FakeBackend,
} from "../browser/harness/fakeBackend";
import { saveScreenshot } from "../browser/harness/screenshot";

const baseUrl = inject("baseUrl");

const SETTINGS = {
  systemLocale: "en-US",
  tool_bar_active_tool: "pen",
  tool_bar_active_color_index: 2,
  tool_bar_active_weight_index: 2,
  show_tool_bar: false,
  show_drawings: true,
  tool_bar_x: 5,
  tool_bar_y: 5,
  key_binding_clear_desk: "Control+L",
};

let browser: Browser;
beforeAll(async () => {
  browser = await launchChromium();
});
afterAll(async () => {
  await browser.close();
});

// Opaque canvas pixels inside a box of page pixels.
function inkIn(backend: FakeBackend, x: number, y: number, width: number, height: number) {
  // Ink may be on either drawing canvas (finished figures below, the latest
  // one above): a pixel counts when any of them covers it.
  return backend.page.evaluate(
    ([bx, by, bw, bh]) => {
      const layers = [...document.querySelectorAll("canvas")].map((canvas) => {
        const ratio = canvas.width / window.innerWidth;
        return canvas.getContext("2d")!.getImageData(bx * ratio, by * ratio, bw * ratio, bh * ratio)
          .data;
      });
      let count = 0;
      const length = layers[0]?.length ?? 0;
      for (let i = 3; i < length; i += 4) if (layers.some((data) => data[i]! > 0)) count += 1;
      return count;
    },
    [x, y, width, height] as const,
  );
}

async function drag(backend: FakeBackend, points: [number, number][]) {
  const mouse = backend.page.mouse;
  await mouse.move(...points[0]!);
  await mouse.down();
  for (const point of points.slice(1)) await mouse.move(...point, { steps: 4 });
  await mouse.up();
}

const metricNames = async (backend: FakeBackend) =>
  (await backend.calls())
    .filter((call) => call.cmd === "startup_metric")
    .map((call) => (call.args.metric as { name: string }).name);

describe("the overlay page's boot", () => {
  it("reports its six timings in order around the settings request", async () => {
    const backend = await openPage(browser.context, `${baseUrl}app.html`, { settings: SETTINGS });
    await waitForBoot(backend, "app");
    await expect.poll(() => metricNames(backend)).toHaveLength(6);
    const commands = (await backend.calls()).map((call) =>
      call.cmd === "startup_metric" ? (call.args.metric as { name: string }).name : call.cmd,
    );
    expect(commands.filter((c) => c.startsWith("renderer_") || c === "get_settings")).toEqual([
      "renderer_entry_loaded",
      "renderer_shell_rendered",
      "renderer_settings_requested",
      "get_settings",
      "renderer_settings_resolved",
      "renderer_application_render_requested",
      "renderer_application_mounted",
    ]);
    expect(backend.errors).toEqual([]);
    await backend.page.close();
  });

  it("shows the card when the settings fail three times, hides on Escape, boots on a refresh", async () => {
    const settingsPath = "/home/ana/.config/br.korvane.vellumio/settings.json";
    const backend = await openPage(browser.context, `${baseUrl}app.html`, {
      failures: { get_settings: "syntax error while parsing value at line 1 column 10" },
      answers: { get_system_language: "fr-CA" },
      pageData: { settingsPath },
    });
    const card = backend.page.getByRole("alertdialog");
    await card.waitFor({ state: "visible", timeout: 5000 });
    expect(await card.textContent()).toContain("Vellumio n’a pas pu charger ses paramètres");
    expect(await card.textContent()).toContain("at line 1 column 10");
    expect(await backend.page.locator(".boot-failure__path").textContent()).toBe(settingsPath);
    expect(await backend.page.locator(".boot-failure__item").textContent()).toBe("Réinitialiser");
    expect((await backend.commands()).filter((c) => c === "get_settings")).toHaveLength(3);
    expect(await backend.commands()).not.toContain("hide_app");
    expect(await metricNames(backend)).toEqual([
      "renderer_entry_loaded",
      "renderer_shell_rendered",
      "renderer_settings_requested",
    ]);
    expect(await backend.page.evaluate(() => document.body.dataset.booted ?? null)).toBeNull();
    await saveScreenshot(backend.page, "overlay-boot-failure");

    await backend.page.keyboard.press("Escape");
    await expect.poll(() => backend.commands()).toContain("hide_app");

    await backend.setFailure("get_settings", null);
    await backend.emit("refresh_settings", DEFAULT_SETTINGS);
    await waitForBoot(backend, "app");
    expect(await card.count()).toBe(0);
    await backend.page.close();
  });
});

describe("drawing on the overlay page", () => {
  let backend: FakeBackend;
  beforeAll(async () => {
    backend = await openPage(browser.context, `${baseUrl}app.html`, { settings: SETTINGS });
    await waitForBoot(backend, "app");
  });
  afterAll(async () => {
    await backend.page.close();
  });

  it("draws a pen stroke under the pointer, and Ctrl+Z takes it away", async () => {
    await drag(backend, [
      [100, 200],
      [200, 210],
      [300, 200],
    ]);
    await expect.poll(() => inkIn(backend, 180, 190, 40, 30)).toBeGreaterThan(0);
    await saveScreenshot(backend.page, "overlay-pen-stroke");
    await backend.page.keyboard.press("Control+z");
    await expect.poll(() => inkIn(backend, 90, 180, 220, 40)).toBe(0);
    await backend.page.keyboard.press("Control+Shift+z");
    await expect.poll(() => inkIn(backend, 180, 190, 40, 30)).toBeGreaterThan(0);
  });

  it("finishes a stroke released over another layer", async () => {
    await backend.page.evaluate(() => {
      const cover = document.createElement("div");
      cover.id = "cover";
      Object.assign(cover.style, {
        position: "fixed",
        left: "600px",
        top: "0",
        width: "200px",
        height: "600px",
        zIndex: "5000",
      });
      document.body.append(cover);
    });
    await drag(backend, [
      [400, 400],
      [500, 400],
      [700, 400],
    ]);
    await backend.page.mouse.move(450, 500, { steps: 4 });
    await expect.poll(() => inkIn(backend, 440, 480, 20, 40)).toBe(0);
    await backend.page.evaluate(() => document.getElementById("cover")?.remove());
  });

  it("commits typed text as a figure when Escape ends editing", async () => {
    await backend.page.keyboard.press("8");
    await backend.page.mouse.click(400, 100);
    const editor = backend.page.locator("#contentEditable");
    await editor.waitFor();
    await backend.page.keyboard.type("Hello");
    await backend.page.keyboard.press("Escape");
    await editor.waitFor({ state: "detached" });
    await expect.poll(() => inkIn(backend, 395, 95, 200, 70)).toBeGreaterThan(0);
    await saveScreenshot(backend.page, "overlay-text");
  });

  it("shows a ripple for a laser click and draws no dot", async () => {
    await backend.page.keyboard.press("9");
    await backend.page.mouse.click(700, 500);
    const ring = backend.page.locator("#ripple-wrapper .ripple-loader");
    await expect.poll(() => ring.count()).toBe(1);
    expect(await ring.evaluate((el) => [el.style.left, el.style.top])).toEqual(["700px", "500px"]);
    expect(await inkIn(backend, 690, 490, 20, 20)).toBe(0);
  });

  it("clears the desk with its binding", async () => {
    await backend.page.keyboard.press("Control+l");
    await expect.poll(() => inkIn(backend, 0, 0, 960, 640)).toBe(0);
    expect(await backend.page.locator(".ripple-loader").count()).toBe(0);
    expect(backend.errors).toEqual([]);
  });
});

type Rgb = [number, number, number];

// The colours of the page's pixels at the given points, as shown on screen
// (the screenshot decoded in the page itself).
async function screenPixels(backend: FakeBackend, points: [number, number][]): Promise<Rgb[]> {
  const png = (await backend.page.screenshot()).toString("base64");
  return backend.page.evaluate(
    async ([data, at]) => {
      const image = new Image();
      image.src = `data:image/png;base64,${data}`;
      await image.decode();
      const canvas = document.createElement("canvas");
      canvas.width = image.width;
      canvas.height = image.height;
      const context = canvas.getContext("2d")!;
      context.drawImage(image, 0, 0);
      return at.map(([x, y]) => [...context.getImageData(x, y, 1, 1).data.slice(0, 3)] as Rgb);
    },
    [png, points] as const,
  );
}

const WHITE: Rgb = [255, 255, 255];
const RED: Rgb = [255, 0, 0];
const near = (a: Rgb, b: Rgb) => a.every((channel, i) => Math.abs(channel - b[i]!) <= 40);

describe("the whiteboard's patterns on screen", () => {
  let backend: FakeBackend;
  beforeAll(async () => {
    backend = await openPage(browser.context, `${baseUrl}app.html`, {
      settings: {
        ...SETTINGS,
        show_whiteboard: true,
        whiteboard_background_color: "#ffffff",
        whiteboard_pattern_color: "#ff0000",
      },
    });
    await waitForBoot(backend, "app");
    // The cursor decoration follows the mouse: keep it off the sampled pixels.
    await backend.page.mouse.move(900, 300);
  });
  afterAll(async () => {
    await backend.page.close();
  });

  // Points inside the first 16-px tiles (lines sit on their last pixel row or
  // column) and on the 32-px ruling.
  it.each<[string, [number, number][], Rgb[]]>([
    [
      "grid",
      [
        [15, 7],
        [7, 15],
        [31, 40],
        [40, 47],
        [7, 7],
        [40, 40],
      ],
      [RED, RED, RED, RED, WHITE, WHITE],
    ],
    [
      "ruled",
      [
        [7, 31],
        [500, 63],
        [7, 15],
        [15, 7],
        [7, 47],
      ],
      [RED, RED, WHITE, WHITE, WHITE],
    ],
    [
      "none",
      [
        [15, 7],
        [7, 15],
        [7, 31],
        [7, 7],
        [8, 8],
      ],
      [WHITE, WHITE, WHITE, WHITE, WHITE],
    ],
    [
      "cross",
      [
        [7, 7],
        [8, 8],
        [23, 23],
        [3, 3],
        [15, 7],
        [7, 15],
      ],
      [RED, RED, RED, WHITE, WHITE, WHITE],
    ],
    [
      "zigzag",
      [
        [7, 7],
        [24, 24],
        [3, 3],
        [15, 15],
      ],
      [RED, RED, WHITE, WHITE],
    ],
  ])("draws %s", async (pattern, points, expected) => {
    await backend.emit("refresh_settings", {
      whiteboard_style: "standard",
      whiteboard_pattern_style: pattern,
    });
    await expect
      .poll(async () =>
        (await screenPixels(backend, points)).map((pixel, i) => near(pixel, expected[i]!)),
      )
      .toEqual(expected.map(() => true));
  });

  it("draws the chalkboard without the whiteboard's colours", async () => {
    await backend.emit("refresh_settings", {
      whiteboard_style: "chalkboard",
      whiteboard_pattern_style: "grid",
    });
    await expect.poll(() => backend.page.locator(".chalkboard-surface").count()).toBe(1);
    const [frame, gridPoint, surface, white, yellow, blue] = await screenPixels(backend, [
      [5, 300],
      [15, 7],
      [480, 300],
      [74, 628],
      [123, 628],
      [162, 628],
    ]);
    const brown = ([r, g, b]: Rgb) => r > g && g > b && r < 200;
    expect(brown(frame!)).toBe(true);
    expect(brown(gridPoint!)).toBe(true);
    expect(surface![1]).toBeGreaterThan(surface![0] + 15);
    expect(surface![1]).toBeGreaterThan(surface![2]);
    expect(Math.min(...white!)).toBeGreaterThan(190);
    expect(yellow![0]).toBeGreaterThan(180);
    expect(yellow![2]).toBeLessThan(yellow![1] - 60);
    expect(blue![2]).toBeGreaterThan(blue![0] + 30);
    await saveScreenshot(backend.page, "overlay-chalkboard");
    expect(backend.errors).toEqual([]);
  });
});
