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

  // A figure changed in place (a stroke growing, a shape being drawn or
  // dragged) is told by the list's revision: a copy of the list per pointer
  // move was garbage in proportion to the figures on the desk.
  it.each(["pen", "rectangle"] as const)(
    "tells of every move of a %s without a new list",
    (tool) => {
      driver = createDriver({ tool_bar_active_tool: tool });
      const source = sceneSourceOf(driver.app.store, driver.view.store);
      driver.stroke([100, 100], [150, 150]);
      driver.down(10, 10);
      const scenes = [source.getScene()];
      for (const [x, y] of [
        [60, 40],
        [90, 70],
      ] as const) {
        driver.move(x, y);
        scenes.push(source.getScene());
      }
      driver.up(90, 70);
      scenes.push(source.getScene());
      scenes.slice(1).forEach((after, i) => {
        const before = scenes[i]!;
        expect(after.allFigures).toBe(before.allFigures);
        expect(after.figuresRevision).not.toBe(before.figuresRevision);
      });
      expect(scenes.at(-1)!.allFigures).toHaveLength(2);
    },
  );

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
