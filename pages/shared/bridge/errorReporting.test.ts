import { describe, expect, it, vi } from "vitest";

const sentry = vi.hoisted(() => {
  const setTag = vi.fn();
  return { init: vi.fn(), setTag, getCurrentScope: vi.fn(() => ({ setTag })) };
});
vi.mock("@sentry/browser", () => ({ init: sentry.init, getCurrentScope: sentry.getCurrentScope }));

import { initPageErrorReporting, RELEASE, SENTRY_DSN } from "./errorReporting";

describe("initPageErrorReporting", () => {
  it("starts one client per page, tagged with the first page name", () => {
    initPageErrorReporting("settings");
    initPageErrorReporting("app");

    expect(sentry.init.mock.calls).toEqual([
      [{ dsn: SENTRY_DSN, environment: "production", release: RELEASE, sendDefaultPii: false }],
    ]);
    expect(sentry.setTag.mock.calls).toEqual([["window", "settings"]]);
  });

  it("reports as the native release", () => {
    expect(RELEASE).toBe("vellumio@1.1.101");
  });
});
