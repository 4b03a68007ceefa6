import { act, renderHook } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { createDriver } from "../engine/interaction/testDriver";
import { useToolbarProps } from "./toolbarProps";

const driver = createDriver({ tool_bar_active_tool: "pen", app_scale: 150 });
afterEach(() => driver.disconnect());

describe("useToolbarProps", () => {
  it("follows the undo stack and does not re-render for pointer moves", () => {
    let renders = 0;
    const { result } = renderHook(() => {
      renders += 1;
      return useToolbarProps(driver.app);
    });
    expect(result.current).toMatchObject({ scale: 1.5, canUndo: false, activeTool: "pen" });
    act(() => driver.down(10, 10));
    const afterDown = renders;
    act(() => {
      driver.move(20, 20);
      driver.move(30, 30);
      driver.app.setMouseCoordinates({ x: 30, y: 30 });
    });
    expect(renders).toBe(afterDown);
    act(() => driver.up(30, 30));
    expect(result.current).toMatchObject({ canUndo: true, isDrawing: false });
  });
});
