import { afterEach, describe, expect, it, vi } from "vitest";
import { installFakeShell, settle } from "../../tests/unit/fakeShell";
import { invoke, listen, MISSING_SHELL, once, pageDataText } from "./shell";

describe("the shell wrapper", () => {
  afterEach(() => {
    delete window.__VELLUMIO__;
  });

  it.each([
    ["invoke", () => invoke("get_settings")],
    ["listen", () => listen("reset_screen", vi.fn())],
  ])("%s without an injected shell rejects with a plain text", async (_name, call) => {
    delete window.__VELLUMIO__;
    await expect(call()).rejects.toBe(MISSING_SHELL);
  });

  it("invoke sends an empty argument object by default", async () => {
    const shell = installFakeShell();
    await invoke("get_app_version");
    expect(shell.calls).toEqual([{ cmd: "get_app_version", args: {} }]);
  });

  it("once passes the first delivery on and then unlistens", async () => {
    const shell = installFakeShell();
    const handler = vi.fn();
    await once("toggle_toolbar", handler);
    shell.emit("toggle_toolbar", 1);
    shell.emit("toggle_toolbar", 2);
    await settle();
    expect(handler.mock.calls.map(([event]) => (event as { payload: unknown }).payload)).toEqual([
      1,
    ]);
    expect(shell.activeListeners("toggle_toolbar")).toBe(0);
  });

  it.each([
    ["a text member", { settingsPath: "/cfg/settings.json" }, "/cfg/settings.json"],
    ["a member of another kind", { settingsPath: 7 }, undefined],
    ["no such member", {}, undefined],
    ["an inherited name", {}, undefined, "toString"],
    ["no page data", undefined, undefined],
  ])("pageDataText with %s", (_case, data, expected, name = "settingsPath") => {
    const shell = installFakeShell();
    shell.pageData = data;
    expect(pageDataText(name)).toBe(expected);
  });
});
