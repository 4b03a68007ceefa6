import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useToast } from "./useToast";

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

describe("the toast", () => {
  it("clears a message 3 s after it was shown", () => {
    const { result } = renderHook(() => useToast());
    act(() => result.current.showToast("Settings reset to defaults"));
    act(() => vi.advanceTimersByTime(2999));
    expect(result.current.toast?.text).toBe("Settings reset to defaults");
    act(() => vi.advanceTimersByTime(1));
    expect(result.current.toast).toBeUndefined();
  });

  it("gives a second message its own 3 s, whatever the first one's timer does", () => {
    const { result } = renderHook(() => useToast());
    act(() => result.current.showToast("first"));
    act(() => vi.advanceTimersByTime(1000));
    act(() => result.current.showToast("second", "error"));
    act(() => vi.advanceTimersByTime(2000));
    expect(result.current.toast).toMatchObject({ text: "second", kind: "error" });
    act(() => vi.advanceTimersByTime(999));
    expect(result.current.toast?.text).toBe("second");
    act(() => vi.advanceTimersByTime(1));
    expect(result.current.toast).toBeUndefined();
  });

  it("leaves no timer running after the page is gone", () => {
    const { result, unmount } = renderHook(() => useToast());
    act(() => result.current.showToast("first"));
    unmount();
    expect(vi.getTimerCount()).toBe(0);
  });
});
