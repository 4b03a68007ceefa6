import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createDriver, type Driver } from "./testDriver";
import { createMemoryViewPort } from "../store/memoryViewPort";

const TEN_KEYS = [
  "show_whiteboard",
  "show_drawings",
  "show_tool_bar",
  "tool_bar_active_tool",
  "tool_bar_active_color_index",
  "tool_bar_active_weight_index",
  "tool_bar_custom_width",
  "tool_bar_default_figure",
  "tool_bar_x",
  "tool_bar_y",
];

let driver: Driver;
beforeEach(() => {
  vi.useFakeTimers();
  driver = createDriver(
    {},
    {},
    createMemoryViewPort({ show_tool_bar: true, position: { x: 5, y: 5 } }),
  );
});
afterEach(() => {
  driver.disconnect();
  vi.useRealTimers();
});

const saves = () => driver.bridge.callsOf("invokeSetSettings").map(([partial]) => partial);

describe("the debounced toolbar save", () => {
  it("sends nothing at start", () => {
    vi.advanceTimersByTime(5000);
    expect(saves()).toEqual([]);
  });

  it("sends the ten keys once per burst, 300 ms after the last change", () => {
    driver.app.toggleToolbar();
    vi.advanceTimersByTime(200);
    driver.app.toggleToolbar();
    driver.app.handleChangeTool("oval");
    vi.advanceTimersByTime(299);
    expect(saves()).toEqual([]);
    vi.advanceTimersByTime(1);
    expect(saves()).toHaveLength(1);
    expect(Object.keys(saves()[0] as object).sort()).toEqual([...TEN_KEYS].sort());
    expect(saves()[0]).toMatchObject({
      show_tool_bar: true,
      tool_bar_active_tool: "oval",
      tool_bar_default_figure: "oval",
    });
    expect(driver.logs).toContain("Renderer -> Main: Invoke Set Settings");
  });

  it("drops a pending save when the root goes away", () => {
    driver.app.toggleToolbar();
    driver.disconnect();
    vi.advanceTimersByTime(1000);
    expect(saves()).toEqual([]);
  });

  it("is flushed by the close button before quit_app", async () => {
    driver.app.setPosition({ x: 80, y: 90 });
    await driver.app.handleCloseToolBar();
    expect(driver.bridge.calls.map((c) => c.method)).toEqual([
      "invokeSetSettings",
      "invokeQuitApp",
    ]);
    expect(saves()[0]).toMatchObject({ tool_bar_x: 80, tool_bar_y: 90 });
  });

  it("is flushed before the orientation is sent", async () => {
    driver.app.setPosition({ x: 80, y: 90 });
    await driver.app.cycleToolbarOrientation();
    expect(driver.bridge.calls.map((c) => [c.method, c.args[0]])).toEqual([
      ["invokeSetSettings", expect.objectContaining({ tool_bar_x: 80 })],
      ["setToolbarOrientation", "vertical"],
    ]);
  });

  it("sends a custom colour change alone and at once", () => {
    driver.app.handleChangeCustomColor(2, "#112233");
    driver.app.handleChangeCustomColor(3, "#445566");
    expect(saves()).toEqual([
      { custom_colors: { 2: "#112233" } },
      { custom_colors: { 2: "#112233", 3: "#445566" } },
    ]);
  });
});
