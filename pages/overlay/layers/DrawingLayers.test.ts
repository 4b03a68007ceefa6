import { afterEach, describe, expect, it, vi } from "vitest";
import type { RenderScene } from "../engine";
import { createDriver, type Driver } from "../view/testDriver";
import { sceneSourceOf } from "./DrawingLayers";

let driver: Driver;
afterEach(() => driver.disconnect());

// The canvas repaints when its source tells it to: figures come from the
// drawing store, the palette from the view, and a change of either must reach
// it, or figures without a colour of their own keep their old colour.
describe("the canvas's scene", () => {
  it.each([
    [
      "a refresh of the custom colours",
      (d: Driver) => d.app.applyRefreshedSettings({ custom_colors: { 2: "#010203" } }),
    ],
    ["a custom colour chosen", (d: Driver) => d.app.handleChangeCustomColor(2, "#010203")],
  ])("follows the palette after %s", (_name, step) => {
    driver = createDriver({ custom_colors: {} });
    const source = sceneSourceOf(driver.app.store, driver.view.store);
    const before = source.getScene();
    // The scene as the canvas reads it each time it is told.
    const told: RenderScene[] = [];
    const stop = source.subscribe(() => told.push(source.getScene()));
    step(driver);
    stop();
    expect(told.at(-1)?.palette).not.toBe(before.palette);
    expect(told.at(-1)?.palette?.[2]?.color).toBe("#010203");
  });

  it("follows the figures and stops telling once unsubscribed", () => {
    driver = createDriver({ tool_bar_active_tool: "pen" });
    const source = sceneSourceOf(driver.app.store, driver.view.store);
    const told = vi.fn();
    const stop = source.subscribe(told);
    driver.stroke([10, 10], [20, 20]);
    expect(source.getScene().allFigures).toHaveLength(1);
    const calls = told.mock.calls.length;
    expect(calls).toBeGreaterThan(0);
    stop();
    driver.app.handleChangeCustomColor(3, "#445566");
    driver.stroke([30, 30], [40, 40]);
    expect(told).toHaveBeenCalledTimes(calls);
  });
});
