import { act, fireEvent, render } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { selectedFigure } from "../engine";
import { createDriver, type Driver } from "../view/testDriver";
import { ToolbarSlot } from "./ToolbarSlot";

let driver: Driver;
afterEach(() => driver.disconnect());

const popover = (key: string) => document.querySelector(`.toolbar__submenu--${key}.is-open`);

describe("the toolbar on the engine", () => {
  it("does not render while a 100-move stroke is drawn", () => {
    driver = createDriver({ tool_bar_active_tool: "pen" });
    let renders = 0;
    render(<ToolbarSlot app={driver.app} view={driver.view} onRender={() => (renders += 1)} />);
    act(() => driver.down(100, 100));
    const atStart = renders;
    act(() => {
      for (let i = 1; i <= 100; i += 1) {
        driver.move(100 + i * 3, 100 + i);
        driver.app.setMouseCoordinates({ x: 100 + i * 3, y: 100 + i });
      }
    });
    expect(renders - atStart).toBe(0);
    act(() => driver.up(400, 200));
  });

  it("a selected arrow opens its popover, and two edits in a row both reach it", () => {
    driver = createDriver({ tool_bar_active_tool: "arrow" });
    render(<ToolbarSlot app={driver.app} view={driver.view} />);
    act(() => driver.stroke([100, 100], [200, 100], [300, 100]));
    act(() => driver.app.handleChangeTool("select"));
    act(() => driver.stroke([200, 100], [200, 100]));
    const figure = () => selectedFigure(driver.app.store.getState());
    expect(figure()?.type).toBe("arrow");
    expect(popover("arrow")).not.toBeNull();
    fireEvent.click(popover("arrow")!.querySelector('[title="Double Arrow"]')!);
    fireEvent.click(popover("arrow")!.querySelector('[title="Dotted"]')!);
    const arrow = figure() as { arrowSettings?: { doubleHead?: boolean }; lineStyle?: string };
    expect(arrow.arrowSettings?.doubleHead).toBe(true);
    expect(arrow.lineStyle).toBe("dotted");
    expect(driver.app.store.getState().activeTool).toBe("select");
  });

  it("a selected oval's fill change keeps the oval tool out of it", () => {
    driver = createDriver({ tool_bar_active_tool: "oval" });
    render(<ToolbarSlot app={driver.app} view={driver.view} />);
    act(() => driver.stroke([100, 100], [200, 200], [300, 300]));
    act(() => driver.app.handleChangeTool("select"));
    act(() => driver.stroke([200, 100], [200, 100]));
    expect(selectedFigure(driver.app.store.getState())?.type).toBe("oval");
    fireEvent.click(popover("shape")!.querySelector('[title="Fill"]')!);
    fireEvent.click(popover("shape")!.querySelector('[title="Dashed"]')!);
    const oval = selectedFigure(driver.app.store.getState()) as {
      shapeSettings?: { hasFill?: boolean };
      lineStyle?: string;
    };
    expect(oval.shapeSettings?.hasFill).toBe(true);
    expect(oval.lineStyle).toBe("dashed");
    expect(driver.app.store.getState().activeTool).toBe("select");
  });
});
