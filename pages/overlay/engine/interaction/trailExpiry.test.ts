import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createManualScheduler, type ManualScheduler } from "../store/engineApi";
import { createDriver, type Driver } from "../../view/testDriver";

// A hand-driven clock and frame source: nothing ages unless a frame is run.
let clock: number;
let frames: ManualScheduler;
let driver: Driver;
beforeEach(() => {
  clock = 0;
  frames = createManualScheduler();
  driver = createDriver({ tool_bar_active_tool: "laser" }, { now: () => clock, frames });
});
afterEach(() => driver.disconnect());

const state = () => driver.app.store.getState();
const frameAt = (time: number) => {
  clock = time;
  return frames.flush(time);
};

describe.each([
  ["laser", 2000, () => state().allLaserFigures],
  ["eraser", 100, () => state().allEraserFigures],
] as const)("%s trail expiry", (tool, lifetime, trails) => {
  beforeEach(() => driver.app.handleChangeTool(tool));

  it(`drops each point ${lifetime} ms after it was added, oldest first, then stops`, () => {
    driver.down(0, 0);
    clock = 30;
    driver.move(40, 0);
    clock = 60;
    driver.move(80, 0);
    driver.up(80, 0);
    const before = trails();
    frameAt(lifetime - 1);
    expect(trails()[0]!.points).toHaveLength(3);
    expect(trails()).toBe(before);
    frameAt(lifetime + 30);
    expect(trails()[0]!.points).toEqual([[80, 0]]);
    expect(trails()).not.toBe(before);
    expect(frames.pending).toBe(1);
    frameAt(lifetime + 59);
    expect(trails()[0]!.points).toHaveLength(1);
    frameAt(lifetime + 60);
    expect(trails()[0]!.points).toEqual([]);
    // Nothing left to age: no further frame is asked for.
    expect(frames.pending).toBe(0);
  });

  it("keeps a single frame loop for many points and sets no timer", () => {
    const setTimeoutSpy = vi.spyOn(globalThis, "setTimeout");
    driver.down(0, 0);
    for (let x = 1; x <= 50; x += 1) {
      clock = x;
      driver.move(x * 10, 0);
    }
    driver.up(500, 0);
    expect(frames.pending).toBe(1);
    for (let time = 16; frames.pending > 0; time += 16) {
      expect(frameAt(time)).toBe(1);
    }
    expect(trails()[0]!.points).toEqual([]);
    expect(setTimeoutSpy).not.toHaveBeenCalled();
  });

  it("stops ageing a trail once the desk is cleared", () => {
    driver.down(0, 0);
    const trail = trails()[0]!;
    driver.app.handleReset();
    frameAt(lifetime);
    expect(trail.points).toEqual([[0, 0]]);
    expect(frames.pending).toBe(0);
  });
});

describe("trail expiry", () => {
  it("asks for no frame while no trail has points", () => {
    driver.app.handleChangeTool("pen");
    driver.stroke([0, 0], [50, 50]);
    driver.app.handleChangeTool("select");
    driver.stroke([0, 0], [10, 10]);
    expect(frames.pending).toBe(0);
  });

  it("stops after a laser click, whose points are emptied at once", () => {
    driver.stroke([100, 100], [101, 100]);
    expect(state().rippleEffects).toHaveLength(1);
    expect(frameAt(16)).toBe(1);
    expect(frames.pending).toBe(0);
  });

  it("keeps ageing while the drawings are hidden", () => {
    driver.down(0, 0);
    driver.up(100, 0);
    driver.app.toggleDrawings();
    frameAt(2000);
    expect(state().allLaserFigures[0]!.points).toEqual([]);
  });

  it("counts, at the release, only the points alive at that moment", () => {
    // A stroke held still past its lifetime with no frame run in between: the
    // points are gone by the release, so it counts as a click.
    driver.down(0, 0);
    driver.move(40, 0);
    clock = 2500;
    driver.up(40, 0);
    expect(state().rippleEffects).toEqual([{ id: expect.any(Number), points: [40, 0] }]);
  });

  it("ages the eraser's trail before each step, so a gone point leaves no segment", () => {
    driver.app.handleChangeTool("eraser");
    driver.app.model.set({
      allFigures: [
        {
          id: 7,
          type: "line",
          colorIndex: 1,
          widthIndex: 1,
          strokeWidth: 4,
          rainbowColorDeg: 0,
          points: [
            [0, 0],
            [100, 0],
          ],
        } as never,
      ],
    });
    driver.down(50, 100);
    clock = 150;
    // The first point's 100 ms are over: the step from it to here crosses
    // nothing, because it has gone.
    driver.move(50, -200);
    driver.up(50, -200);
    expect(state().allFigures).toHaveLength(1);
  });
});
