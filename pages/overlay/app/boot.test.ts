import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { bootOverlay, type BootDeps } from "./boot";

let events: string[];
let metrics: [string, Record<string, number> | undefined][];

function deps(answers: (() => Promise<unknown>)[]): BootDeps {
  let attempt = 0;
  return {
    getSettings: () => {
      events.push("get_settings");
      const answer = answers[attempt] ?? answers[answers.length - 1]!;
      attempt += 1;
      return answer();
    },
    hideApp: () => {
      events.push("hide_app");
      return Promise.resolve(null);
    },
    renderShell: () => events.push("shell"),
    renderApp: (settings) => events.push(`app ${JSON.stringify(settings)}`),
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
const succeed = () => Promise.resolve({ theme: "light" });

beforeEach(() => {
  vi.useFakeTimers();
  events = [];
  metrics = [];
});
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

  it("after the third failure asks to hide the overlay instead of rendering", async () => {
    const done = bootOverlay(deps([fail]));
    await vi.advanceTimersByTimeAsync(750);
    await done;
    expect(metrics.map(([name]) => name)).toEqual([
      "renderer_entry_loaded",
      "renderer_shell_rendered",
      "renderer_settings_requested",
    ]);
    expect(events.slice(-4)).toEqual([
      "error [QUILLOR]: get_settings failed (attempt 3):",
      "error [QUILLOR]: Settings unavailable; toolbar will not render:",
      "log Renderer -> Main: Invoke Hide App",
      "hide_app",
    ]);
    expect(events.some((e) => e.startsWith("app"))).toBe(false);
  });
});
