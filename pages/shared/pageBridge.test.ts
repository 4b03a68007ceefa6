import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeShell, settle, type FakeShell } from "../tests/unit/fakeShell";
import { COMMAND_METHODS, SUBSCRIPTIONS, type FacadeMethod } from "../tests/facadeTable";
import { electronAPI, EVENT_NAMES, listenToEvent } from "./pageBridge";

let shell: FakeShell;
beforeEach(() => {
  shell = installFakeShell();
});

function callMethod(name: FacadeMethod, args: unknown[]): Promise<unknown> {
  return (electronAPI[name] as (...a: unknown[]) => Promise<unknown>)(...args);
}

describe("the electronAPI facade", () => {
  it("is installed on window with its members in order", () => {
    expect(window.electronAPI).toBe(electronAPI);
    expect(Object.keys(electronAPI)).toEqual([
      "isMac",
      ...COMMAND_METHODS.map(([name]) => name),
      ...SUBSCRIPTIONS.map(([name]) => name),
    ]);
    expect(typeof electronAPI.isMac).toBe("boolean");
  });

  it.each(COMMAND_METHODS)("%s sends %j as %s", async (name, args, command, sent) => {
    shell.answers.set(command, { answer: command });
    await expect(callMethod(name, args)).resolves.toEqual({ answer: command });
    expect(shell.calls).toEqual([{ cmd: command, args: sent }]);
  });

  it("passes a settings object through unchanged, not a copy", async () => {
    const partial = { tool_bar_active_tool: "pen" };
    await electronAPI.invokeSetSettings(partial);
    expect((shell.calls[0]?.args as { newSettings: unknown }).newSettings).toBe(partial);
  });

  it("rejects with the shell's error text itself", async () => {
    shell.failures.set("set_theme", "invalid arguments for command set_theme");
    await expect(electronAPI.setTheme(3 as unknown as string)).rejects.toBe(
      "invalid arguments for command set_theme",
    );
  });

  it("swallows a failed startup metric without a console line", async () => {
    const consoleSpies = (["error", "warn", "log", "info", "debug"] as const).map((level) =>
      vi.spyOn(console, level),
    );
    shell.failures.set("startup_metric", "command startup_metric not found");
    await expect(electronAPI.reportStartupMetric({ ms: 1 })).resolves.toBeUndefined();
    await settle();
    consoleSpies.forEach((spy) => expect(spy).not.toHaveBeenCalled());
  });

  it.each(SUBSCRIPTIONS)(
    "%s subscribes to %s and passes the payload alone",
    async (name, event) => {
      const callback = vi.fn();
      (electronAPI[name] as (cb: (payload: unknown) => void) => () => void)(callback);
      await settle();
      shell.emit(event, { from: event });
      shell.emit("some_other_event", 1);
      expect(callback.mock.calls).toEqual([[{ from: event }]]);
    },
  );
});

describe("listenToEvent", () => {
  const unhandled = vi.fn();
  beforeEach(() => {
    unhandled.mockReset();
    process.on("unhandledRejection", unhandled);
  });
  afterEach(() => {
    process.off("unhandledRejection", unhandled);
  });

  it("stops deliveries at once, even before the registration has answered", async () => {
    shell.holdRegistrations = true;
    const callback = vi.fn();
    const unsubscribe = listenToEvent(EVENT_NAMES.REFRESH_SETTINGS, callback);
    unsubscribe();
    shell.release();
    await settle();
    shell.emit("refresh_settings", { theme: "light" });
    expect(callback).not.toHaveBeenCalled();
    expect(shell.unlistenCount).toBe(1);
  });

  it("stops deliveries before the shell's unlisten has completed", async () => {
    const callback = vi.fn();
    const unsubscribe = listenToEvent("reset_screen", callback);
    await settle();
    shell.emit("reset_screen", null);
    unsubscribe();
    shell.emit("reset_screen", null); // the shell still has the listener now
    expect(callback.mock.calls).toEqual([[null]]);
  });

  it("unregisters once when unsubscribed twice", async () => {
    const unsubscribe = listenToEvent("toggle_toolbar", vi.fn());
    await settle();
    unsubscribe();
    unsubscribe();
    await settle();
    expect(shell.unlistenCount).toBe(1);
    expect(shell.activeListeners("toggle_toolbar")).toBe(0);
  });

  it.each([
    ["registration", "failRegistrations"],
    ["unlisten", "failUnlisten"],
  ] as const)("swallows a failing %s once unsubscribed", async (_what, knob) => {
    shell[knob] = "the shell said no";
    const unsubscribe = listenToEvent("toggle_whiteboard", vi.fn());
    unsubscribe();
    await settle();
    await settle();
    expect(unhandled).not.toHaveBeenCalled();
  });
});
