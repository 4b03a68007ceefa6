import { renderHook } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeShell, settle, type FakeShell } from "../../tests/unit/fakeShell";
import "../pageBridge";
import { useNativeEvents, type NativeEventHandlers } from "./useNativeEvents";

let shell: FakeShell;
beforeEach(() => {
  shell = installFakeShell();
});

// Rendered under StrictMode: effects mount, unmount and mount again.
function renderHandlers(initial: NativeEventHandlers) {
  return renderHook((handlers: NativeEventHandlers) => useNativeEvents(() => handlers), {
    initialProps: initial,
    reactStrictMode: true,
  });
}

describe("useNativeEvents under StrictMode", () => {
  it("delivers each event once, to the newest handler", async () => {
    const first = vi.fn();
    const newest = vi.fn();
    const { rerender } = renderHandlers({ onRefreshSettings: first });
    await settle();
    expect(shell.activeListeners("refresh_settings")).toBe(1);

    rerender({ onRefreshSettings: newest });
    shell.emit("refresh_settings", { theme: "light" });
    expect(first).not.toHaveBeenCalled();
    expect(newest.mock.calls).toEqual([[{ theme: "light" }]]);
  });

  it("keeps the names of the first render and skips names without a facade member", async () => {
    const toggle = vi.fn();
    const { rerender } = renderHandlers({
      onResetScreen: undefined,
      onNoSuchEvent: vi.fn(),
    } as NativeEventHandlers);
    rerender({ onToggleToolbar: toggle });
    await settle();
    shell.emit("toggle_toolbar", null);
    expect(toggle).not.toHaveBeenCalled();
    expect(shell.registrations.filter((r) => r.active)).toEqual([]);
    expect(shell.calls).toEqual([]);
  });

  it("unsubscribes everything on unmount", async () => {
    const { unmount } = renderHandlers({ onResetScreen: vi.fn(), onToggleWhiteboard: vi.fn() });
    await settle();
    expect(shell.activeListeners("reset_screen") + shell.activeListeners("toggle_whiteboard")).toBe(
      2,
    );
    unmount();
    await settle();
    expect(shell.registrations.filter((r) => r.active)).toEqual([]);
  });

  it("no longer calls a handler that was removed, and does not fail for it", async () => {
    const removed = vi.fn();
    const { rerender } = renderHandlers({ onUpdateAvailable: removed });
    await settle();
    rerender({});
    expect(() => shell.emit("update_available", { latest: "2.0.0" })).not.toThrow();
    rerender({ onUpdateAvailable: "not a function" } as unknown as NativeEventHandlers);
    expect(() => shell.emit("update_available", { latest: "2.0.1" })).not.toThrow();
    expect(removed).not.toHaveBeenCalled();
  });
});
