import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createDriver, type Driver } from "./testDriver";

// A refresh goes through the engine's controller into the view store, which
// reads it by the view's rules; the engine then acts on what the view holds.
let driver: Driver;
afterEach(() => {
  driver.disconnect();
  vi.useRealTimers();
});

const state = () => driver.state();

describe("bindings", () => {
  beforeEach(() => {
    vi.useFakeTimers();
    driver = createDriver({
      tool_bar_active_tool: "pen",
      show_tool_bar: true,
      show_whiteboard: false,
      key_binding_show_hide_toolbar: "Control+B",
      key_binding_show_hide_whiteboard: "Control+K",
      key_binding_show_hide_drawings: "Control+I",
      key_binding_clear_desk: "Control+L",
      key_binding_open_settings: "Control+,",
      key_binding_toggle_toolbar_orientation: "Control+Space",
      app_scale: 100,
    });
  });

  it("follows a refreshed orientation binding", () => {
    driver.app.applyRefreshedSettings({ key_binding_toggle_toolbar_orientation: "Control+O" });
    driver.key(" ", { ctrl: true, code: "Space" });
    expect(state().toolbar_orientation).toBe("horizontal");
    driver.key("o", { ctrl: true });
    expect(state().toolbar_orientation).toBe("vertical");
  });
});

describe("the debounced toolbar save", () => {
  beforeEach(() => {
    vi.useFakeTimers();
    driver = createDriver({ show_tool_bar: true, tool_bar_x: 5, tool_bar_y: 5 });
  });

  const saves = () => driver.bridge.callsOf("invokeSetSettings").map(([partial]) => partial);

  it("counts a refresh's position as a change", () => {
    driver.app.applyRefreshedSettings({ tool_bar_x: 5, tool_bar_y: 5 });
    vi.advanceTimersByTime(300);
    expect(saves()).toHaveLength(1);
  });

  it("ignores a value set to what it already is", () => {
    driver.app.handleChangeTool("pen");
    driver.app.applyRefreshedSettings({ theme: "light" });
    vi.advanceTimersByTime(1000);
    expect(saves()).toEqual([]);
  });

  // The refresh a Ctrl+Space asks for carries the place stored at the key;
  // a drag that ended before it arrived is newer, whether its save is still
  // waiting for its delay or already sent and unanswered.
  it.each([
    ["waiting for its delay", 100],
    ["sent and unanswered", 300],
  ] as const)(
    "keeps a place whose save is %s against a refresh's older one",
    async (_name, after) => {
      let answer: (value: null) => void = () => undefined;
      driver.bridge.invokeSetSettings = vi.fn(
        () => new Promise<null>((resolve) => (answer = resolve)),
      );
      driver.app.setPosition({ x: 700, y: 40 });
      vi.advanceTimersByTime(after);
      driver.app.applyRefreshedSettings({
        tool_bar_x: 5,
        tool_bar_y: 5,
        toolbar_orientation: "vertical",
      });
      expect(state().position).toEqual({ x: 700, y: 40 });
      expect(state().toolbar_orientation).toBe("vertical");
      vi.advanceTimersByTime(300);
      expect(driver.bridge.invokeSetSettings).toHaveBeenLastCalledWith(
        expect.objectContaining({ tool_bar_x: 700, tool_bar_y: 40 }),
      );
      answer(null);
      await vi.runAllTimersAsync();
      driver.app.applyRefreshedSettings({ tool_bar_x: 300, tool_bar_y: 300 });
      expect(state().position).toEqual({ x: 300, y: 300 });
    },
  );
});
