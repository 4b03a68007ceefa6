import { describe, expect, it, vi } from "vitest";
import { deviceSizeOf, sizeCanvas } from "./canvasSize";
import { forwardMouseDown, pagePoint } from "./pointer";
import { createManualScheduler } from "../store/scheduler";

describe("sizeCanvas", () => {
  it.each<[string, number | undefined, [number, number]]>([
    ["ratio 1", 1, [801, 601]],
    ["ratio 2", 2, [1603, 1203]],
    ["a fractional ratio floors", 1.25, [1001, 752]],
    ["no ratio counts as 1", undefined, [801, 601]],
    ["a ratio of 0 counts as 1", 0, [801, 601]],
  ])("sizes in device pixels at %s", (_, ratio, [w, h]) => {
    const canvas = { width: 300, height: 150, style: { width: "", height: "" } };
    expect(sizeCanvas(canvas, { width: 801.5, height: 601.7, devicePixelRatio: ratio })).toBe(true);
    expect([canvas.width, canvas.height]).toEqual([w, h]);
    expect(canvas.style).toEqual({ width: "801.5px", height: "601.7px" });
  });

  it("leaves a canvas that already has the device size untouched", () => {
    const canvas = { width: 1600, height: 1200, style: { width: "keep", height: "keep" } };
    expect(sizeCanvas(canvas, { width: 800, height: 600, devicePixelRatio: 2 })).toBe(false);
    expect(canvas.style.width).toBe("keep");
    expect(deviceSizeOf({ width: 800, height: 600, devicePixelRatio: 2 }).ratio).toBe(2);
  });
});

describe("createManualScheduler", () => {
  it("runs only the callbacks requested before the flush, once", () => {
    const scheduler = createManualScheduler();
    const seen: number[] = [];
    scheduler.request((now) => {
      seen.push(now);
      scheduler.request((later) => seen.push(later));
    });
    const cancelled = scheduler.request(() => seen.push(-1));
    cancelled();
    expect(scheduler.flush(100)).toBe(1);
    expect(seen).toEqual([100]);
    expect(scheduler.flush()).toBe(1);
    expect(seen).toEqual([100, 116]);
  });
});

describe("mouse forwarding", () => {
  it.each<[object, { x: number; y: number }]>([
    [
      { pageX: 3, pageY: 4, clientX: 1, clientY: 2 },
      { x: 3, y: 4 },
    ],
    [
      { clientX: 1, clientY: 2 },
      { x: 1, y: 2 },
    ],
    [{}, { x: 0, y: 0 }],
  ])("reads %o as %o", (event, point) => {
    expect(pagePoint(event)).toEqual(point);
  });

  it.each([
    [0, 1],
    [1, 1],
    [2, 0],
  ])("button %d is forwarded %d times, and its default is always prevented", (button, calls) => {
    const handler = vi.fn();
    const preventDefault = vi.fn();
    forwardMouseDown({ button, pageX: 5, pageY: 6, preventDefault }, handler);
    expect(handler).toHaveBeenCalledTimes(calls);
    expect(preventDefault).toHaveBeenCalledOnce();
  });
});
