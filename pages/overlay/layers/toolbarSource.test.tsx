import { act, renderHook } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, describe, expect, it } from "vitest";
import { createDriver } from "../view/testDriver";
import {
  SourceContext,
  useActiveTool,
  useHistory,
  useToolbarValue,
} from "../toolbar/toolbarSource";
import { createToolbarSource } from "./toolbarSource";

const driver = createDriver({ tool_bar_active_tool: "pen", app_scale: 150 });
afterEach(() => driver.disconnect());

describe("createToolbarSource", () => {
  it("follows the undo stack and does not re-render for pointer moves", () => {
    const source = createToolbarSource(driver.app, driver.view);
    const wrapper = ({ children }: { children: ReactNode }) => (
      <SourceContext.Provider value={source}>{children}</SourceContext.Provider>
    );
    let renders = 0;
    const { result } = renderHook(
      () => {
        renders += 1;
        return {
          scale: useToolbarValue((v) => v.look.app_scale / 100),
          isDrawing: useToolbarValue((v) => v.isDrawing),
          activeTool: useActiveTool(),
          ...useHistory(),
        };
      },
      { wrapper },
    );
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
