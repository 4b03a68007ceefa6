import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { bootOverlay, type BootDeps } from "./boot";

let events: string[];
let metrics: [string, Record<string, number> | undefined][];
// The retry callback the boot hands over while its card is up.
let retry: (() => void) | undefined;

function deps(
  answers: (() => Promise<unknown>)[],
  systemLanguage: () => Promise<unknown> = () => Promise.resolve("en-US"),
): BootDeps {
  let attempt = 0;
  return {
    getSettings: () => {
      events.push("get_settings");
      const answer = answers[attempt] ?? answers[answers.length - 1]!;
      attempt += 1;
      return answer();
    },
    getSystemLanguage: systemLanguage,
    renderShell: () => events.push("shell"),
    renderApp: (settings) => events.push(`app ${JSON.stringify(settings)}`),
    renderFailure: ({ error, language }) => events.push(`card ${String(error)} ${language}`),
    watchForRetry: (callback) => {
      events.push("watch");
      retry = callback;
      return () => {
        events.push("unwatch");
        retry = undefined;
      };
    },
    metric: (name, extra) => {
      events.push(name);
      metrics.push([name, extra]);
    },
    now: () => Date.now(),
    wait: (ms) => new Promise((resolve) => setTimeout(resolve, ms)),
    log: (...parts) => events.push(`log ${String(parts[0])}`),
    error: (...parts) => events.push(`error ${String(parts[0])}`),
  };
}

const fail = () => Promise.reject("no settings");
const failWith = (text: string) => () => Promise.reject(text);
const succeed = () => Promise.resolve({ theme: "light" });

beforeEach(() => {
  vi.useFakeTimers();
  events = [];
  metrics = [];
  retry = undefined;
});

// Boots against `answers` until the card is up (three failed attempts).
async function bootToCard(answers: (() => Promise<unknown>)[], language?: () => Promise<unknown>) {
  const done = bootOverlay(deps(answers, language));
  await vi.advanceTimersByTimeAsync(750);
  await done;
}
afterEach(() => vi.useRealTimers());

describe("the overlay boot", () => {
  it("shows the shell before asking, and the application once the settings arrive", async () => {
    await bootOverlay(deps([succeed]));
    expect(events).toEqual([
      "renderer_entry_loaded",
      "shell",
      "renderer_shell_rendered",
      "renderer_settings_requested",
      "get_settings",
      "log [QUILLOR]: Main page settings: ",
      "renderer_settings_resolved",
      'app {"theme":"light"}',
      "renderer_application_render_requested",
    ]);
  });

  it("retries after 250 ms and 500 ms and counts the waits in the request time", async () => {
    const done = bootOverlay(deps([fail, fail, succeed]));
    await vi.advanceTimersByTimeAsync(249);
    expect(events.filter((e) => e === "get_settings")).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1);
    await vi.advanceTimersByTimeAsync(500);
    await done;
    expect(events.filter((e) => e.startsWith("error"))).toEqual([
      "error [QUILLOR]: get_settings failed (attempt 1):",
      "error [QUILLOR]: get_settings failed (attempt 2):",
    ]);
    const resolved = metrics.find(([name]) => name === "renderer_settings_resolved");
    expect(resolved?.[1]?.requestDurationMs).toBeGreaterThanOrEqual(750);
  });

  it("after the third failure shows the card and waits for a reason to try again", async () => {
    await bootToCard([fail]);
    expect(metrics.map(([name]) => name)).toEqual([
      "renderer_entry_loaded",
      "renderer_shell_rendered",
      "renderer_settings_requested",
    ]);
    expect(events.slice(-4)).toEqual([
      "error [QUILLOR]: get_settings failed (attempt 3):",
      "error [QUILLOR]: Settings unavailable; toolbar will not render:",
      "card no settings en",
      "watch",
    ]);
    expect(events.some((e) => e.startsWith("app"))).toBe(false);
    expect(events.filter((e) => e === "get_settings")).toHaveLength(3);
  });

  it.each([
    ["pt_BR", "pt"],
    ["zh-Hant-TW", "zh"],
    ["it-IT", "en"],
    [null, "en"],
  ])("shows the card in the system language %s as %s", async (tag, language) => {
    await bootToCard([fail], () => Promise.resolve(tag));
    expect(events).toContain(`card no settings ${language}`);
  });

  it("shows the card in English when the system language cannot be had", async () => {
    await bootToCard([fail], () => Promise.reject("no language"));
    expect(events).toContain("card no settings en");
  });

  it("a retry that succeeds replaces the card with the application and stops watching", async () => {
    await bootToCard([fail, fail, fail, succeed]);
    events = [];
    retry!();
    await vi.advanceTimersByTimeAsync(0);
    expect(events).toEqual([
      "get_settings",
      "unwatch",
      "log [QUILLOR]: Main page settings: ",
      "renderer_settings_resolved",
      'app {"theme":"light"}',
      "renderer_application_render_requested",
    ]);
    expect(retry).toBeUndefined();
  });

  it("a retry that fails again keeps the card, with the new error, and keeps watching", async () => {
    await bootToCard([fail, fail, fail, failWith("Is a directory (os error 21)")]);
    events = [];
    retry!();
    await vi.advanceTimersByTimeAsync(0);
    expect(events).toEqual([
      "get_settings",
      "error [QUILLOR]: get_settings failed again:",
      "card Is a directory (os error 21) en",
    ]);
    expect(retry).toBeDefined();
  });

  it("a signal during an attempt earns one more attempt after it, not an overlapping one", async () => {
    let failFirst: (reason: string) => void = () => undefined;
    const pending = () => new Promise((_resolve, reject) => (failFirst = reject));
    await bootToCard([fail, fail, fail, pending, succeed]);
    events = [];
    retry!();
    retry!();
    retry!();
    expect(events.filter((e) => e === "get_settings")).toHaveLength(1);
    failFirst("still broken");
    await vi.advanceTimersByTimeAsync(0);
    expect(events.filter((e) => e === "get_settings")).toHaveLength(2);
    expect(events.at(-1)).toBe("renderer_application_render_requested");
  });
});
