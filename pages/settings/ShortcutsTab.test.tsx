import { act, fireEvent, screen, within } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { settle } from "../tests/unit/fakeShell";
import { renderSettingsPage } from "../tests/unit/settingsPage";
import { itemEnabled, itemShortcut } from "./toolbarItems";

const wait = (ms: number) => act(() => new Promise<void>((resolve) => setTimeout(resolve, ms)));

function row(title: string): HTMLElement {
  return screen.getByText(title).closest(".settings-item") as HTMLElement;
}

const keysOf = (element: HTMLElement) =>
  [...element.querySelectorAll(".key")].map((key) => key.textContent);

async function recordIn(
  element: HTMLElement,
  code: string,
  mods: { ctrlKey?: boolean; altKey?: boolean } = {},
) {
  fireEvent.click(element.querySelector(".record-block")!);
  fireEvent.keyDown(document.activeElement!, { code, key: code, ...mods });
  fireEvent.keyUp(document.activeElement!, { code, key: code });
  await wait(250);
  await act(settle);
}

async function openShortcuts(
  overrides: Record<string, unknown> = {},
  prepare?: Parameters<typeof renderSettingsPage>[1],
) {
  return renderSettingsPage({ initial_settings_tab: "shortcuts", ...overrides }, prepare);
}

describe("the binding rows", () => {
  it("record a checked combination and send it", async () => {
    const { sent } = await openShortcuts({}, (shell) =>
      shell.answers.set("can_register_shortcut", true),
    );
    await recordIn(row("Show/Hide Toolbar"), "KeyJ", { ctrlKey: true });
    expect(sent("can_register_shortcut")).toEqual([{ value: "Control+J" }]);
    expect(sent("set_shortcut")).toEqual([
      { key: "key_binding_show_hide_toolbar", value: "Control+J" },
    ]);
    expect(keysOf(row("Show/Hide Toolbar"))).toEqual(["Ctrl", "J"]);
  });

  it("keep their binding when the native side refuses it", async () => {
    const { sent } = await openShortcuts({}, (shell) =>
      shell.answers.set("can_register_shortcut", false),
    );
    await recordIn(row("Show/Hide Toolbar"), "KeyJ", { ctrlKey: true });
    expect(sent("set_shortcut")).toEqual([]);
    expect(keysOf(row("Show/Hide Toolbar"))).toEqual(["Ctrl", "T"]);
    expect(within(row("Show/Hide Toolbar")).getByText("Shortcut unavailable")).toBeTruthy();
  });

  it("remove a binding: placeholder, no remove icon, a reset icon, and [NULL] stored", async () => {
    const { sent } = await openShortcuts();
    const whiteboard = row("Show/Hide Whiteboard");
    expect(within(whiteboard).queryByTitle("Reset to default")).toBeNull();
    fireEvent.click(within(whiteboard).getByTitle("Remove shortcut"));
    expect(sent("set_shortcut")).toEqual([
      { key: "key_binding_show_hide_whiteboard", value: "[NULL]" },
    ]);
    expect(within(whiteboard).getByText("Record shortcut")).toBeTruthy();
    expect(within(whiteboard).queryByTitle("Remove shortcut")).toBeNull();
    expect(within(whiteboard).getByTitle("Reset to default")).toBeTruthy();
  });

  it("reset a binding: null sent, the default shown, the reset icon gone", async () => {
    const { sent } = await openShortcuts();
    const toolbar = row("Show/Hide Toolbar");
    fireEvent.click(within(toolbar).getByTitle("Reset to default"));
    expect(sent("set_shortcut")).toEqual([{ key: "key_binding_show_hide_toolbar", value: null }]);
    expect(keysOf(toolbar)).toEqual(["Ctrl", "Shift", "T"]);
    expect(within(toolbar).queryByTitle("Reset to default")).toBeNull();
  });

  it("a binding without default and removed shows neither icon", async () => {
    await openShortcuts({ key_binding_clear_desk: "[NULL]" });
    const clear = row("Clear Desk");
    expect(within(clear).queryByTitle("Reset to default")).toBeNull();
    expect(within(clear).queryByTitle("Remove shortcut")).toBeNull();
  });

  it("a change made in another row while a check is out survives the accepted text", async () => {
    let answer: (accepted: boolean) => void = () => undefined;
    await openShortcuts({}, (shell) =>
      shell.answers.set(
        "can_register_shortcut",
        new Promise<boolean>((resolve) => {
          answer = resolve;
        }),
      ),
    );
    const toolbar = row("Show/Hide Toolbar");
    fireEvent.click(toolbar.querySelector(".record-block")!);
    fireEvent.keyDown(document.activeElement!, { code: "KeyJ", key: "j", ctrlKey: true });
    fireEvent.keyUp(document.activeElement!, { code: "KeyJ", key: "j" });
    await wait(250);
    fireEvent.click(within(row("Show/Hide Whiteboard")).getByTitle("Remove shortcut"));
    await act(async () => {
      answer(true);
      await settle();
    });
    expect(keysOf(row("Show/Hide Toolbar"))).toEqual(["Ctrl", "J"]);
    expect(within(row("Show/Hide Whiteboard")).getByText("Record shortcut")).toBeTruthy();
  });

  it("leaving the tab mid-recording stores nothing and frees the keyboard", async () => {
    const { sent } = await openShortcuts({}, (shell) =>
      shell.answers.set("can_register_shortcut", true),
    );
    fireEvent.click(row("Clear Desk").querySelector(".record-block")!);
    fireEvent.keyDown(document.activeElement!, { code: "KeyJ", key: "j", ctrlKey: true });
    fireEvent.click(screen.getByRole("tab", { name: "Help" }));
    expect(fireEvent.keyUp(document.body, { code: "KeyJ", key: "j" })).toBe(true);
    await wait(250);
    expect(sent("can_register_shortcut")).toEqual([]);
    expect(sent("set_shortcut")).toEqual([]);
  });
});

describe("the toolbar-item editor", () => {
  it("stores a single key for an item without asking whether it can be registered", async () => {
    const items = { tool_pen: { enabled: true, shortcut: "5" } };
    const { sent } = await openShortcuts({}, (shell) =>
      shell.answers.set("set_toolbar_item", { success: true, toolbarItems: items }),
    );
    await recordIn(row("Freehand"), "Digit5");
    expect(sent("can_register_shortcut")).toEqual([]);
    expect(sent("set_toolbar_item")).toEqual([
      { itemKey: "tool_pen", itemConfig: { shortcut: "5" } },
    ]);
    expect(keysOf(row("Freehand"))).toEqual(["5"]);
  });

  it.each([
    ["answered", undefined, true],
    ["refused", "Invalid toolbar items", false],
  ])(
    "a switched-off item is dimmed once the command is %s: %s",
    async (_outcome, failure, dimmed) => {
      const { sent } = await openShortcuts({}, (shell) => {
        shell.answers.set("set_toolbar_item", {
          success: true,
          toolbarItems: { tool_line: { enabled: false } },
        });
        if (failure !== undefined) shell.failures.set("set_toolbar_item", failure);
      });
      fireEvent.click(within(row("Line")).getByRole("switch"));
      expect(row("Line").classList.contains("toolbar-item--disabled")).toBe(false);
      await act(settle);
      expect(sent("set_toolbar_item")).toEqual([
        { itemKey: "tool_line", itemConfig: { enabled: false } },
      ]);
      expect(row("Line").classList.contains("toolbar-item--disabled")).toBe(dimmed);
    },
  );

  it("lists colours and the stroke item under their chips", async () => {
    await openShortcuts();
    fireEvent.click(screen.getByRole("button", { name: "Colors" }));
    expect(
      [...document.querySelectorAll(".toolbar-item-name")].map((name) => name.textContent),
    ).toEqual(["Rainbow", "Cyan", "Red", "Green", "Yellow", "Purple", "White"]);
    fireEvent.click(screen.getByRole("button", { name: "Strokes" }));
    expect(document.querySelectorAll(".toolbar-item")).toHaveLength(1);
  });

  it.each([
    ["a missing item", {}, "tool_pen", true],
    ["an item not explicitly disabled", { tool_pen: { enabled: null } }, "tool_pen", true],
    ["a disabled item", { tool_pen: { enabled: false } }, "tool_pen", false],
    [
      "the stroke item from older stroke buttons, one on",
      { stroke_0: { enabled: false }, stroke_2: {} },
      "stroke_slider",
      true,
    ],
    [
      "the stroke item from older stroke buttons, all off",
      { stroke_0: { enabled: false }, stroke_1: { enabled: false } },
      "stroke_slider",
      false,
    ],
    [
      "a stored stroke item wins over older buttons",
      { stroke_slider: {}, stroke_0: { enabled: false } },
      "stroke_slider",
      true,
    ],
  ])("reads %s as enabled: %s", (_name, items, key, enabled) => {
    expect(itemEnabled(items, key)).toBe(enabled);
  });

  it.each([
    [{ tool_pen: { shortcut: "2" } }, "2"],
    [{ tool_pen: { shortcut: 2 } }, ""],
    [{ tool_pen: null }, ""],
    [{}, ""],
  ])("shows the shortcut of %j as %j", (items, shown) => {
    expect(itemShortcut(items, "tool_pen")).toBe(shown);
  });
});

describe("the other controls of the tab", () => {
  it("offers only the stroke widths inside the bounds and sends the chosen one", async () => {
    const { sent } = await openShortcuts({ max_stroke_width_max: 150 });
    const selector = screen.getByLabelText("Maximum stroke width") as HTMLSelectElement;
    expect([...selector.options].filter((o) => !o.hidden).map((o) => o.value)).toEqual([
      "72",
      "100",
      "150",
    ]);
    fireEvent.change(selector, { target: { value: "100" } });
    expect(sent("set_max_stroke_width")).toEqual([{ value: 100 }]);
    expect(selector.value).toBe("100");
  });

  // A file edited by hand may hold a width no choice offers: the page shows
  // it as stored; only the overlay keeps its strokes within the bounds.
  it.each([[500], [10], [120]])("shows a stored width of %d as it is", async (stored) => {
    await openShortcuts({ max_stroke_width: stored });
    const selector = screen.getByLabelText("Maximum stroke width") as HTMLSelectElement;
    expect(selector.value).toBe(String(stored));
    expect(selector.selectedOptions[0]?.textContent).toBe(String(stored));
  });

  it.each([
    ["answered", { success: true }, "Colors reset to defaults"],
    ["not successful", { success: false }, null],
  ])("Reset Colors %s shows %s", async (_outcome, answer, toast) => {
    await openShortcuts({}, (shell) => shell.answers.set("reset_custom_colors", answer));
    fireEvent.click(screen.getByRole("button", { name: "Reset Colors" }));
    await act(settle);
    expect(screen.queryByRole("status")?.textContent ?? null).toBe(toast);
  });

  it("Reset All puts back the bindings and items, then the colours, and confirms", async () => {
    const { shell } = await openShortcuts(
      { key_binding_show_hide_toolbar: "Control+J" },
      (shell) => {
        shell.answers.set("reset_shortcuts_tab", {
          success: true,
          key_binding_show_hide_app: "Control+Shift+D",
          key_binding_show_hide_toolbar: "Control+Shift+T",
          key_binding_show_hide_whiteboard: "Control+K",
          key_binding_show_hide_drawings: "Control+H",
          key_binding_clear_desk: "",
          key_binding_toggle_toolbar_orientation: "Control+Space",
          toolbar_items: { tool_line: { enabled: false } },
        });
        shell.answers.set("reset_custom_colors", { success: true });
      },
    );
    fireEvent.click(screen.getByRole("button", { name: "Reset All" }));
    await act(settle);
    expect(shell.calls.map((call) => call.cmd).filter((cmd) => cmd.startsWith("reset"))).toEqual([
      "reset_shortcuts_tab",
      "reset_custom_colors",
    ]);
    expect(keysOf(row("Show/Hide Toolbar"))).toEqual(["Ctrl", "Shift", "T"]);
    expect(row("Line").classList.contains("toolbar-item--disabled")).toBe(true);
    expect(screen.getByRole("status").textContent).toBe("Settings reset to defaults");
  });

  it.each([
    ["the shortcuts reset", "reset_shortcuts_tab", ["reset_shortcuts_tab"]],
    ["the colour reset", "reset_custom_colors", ["reset_shortcuts_tab", "reset_custom_colors"]],
  ])("Reset All stops and reports when %s fails", async (_name, failing, sentCommands) => {
    const { shell } = await openShortcuts({}, (shell) => {
      shell.answers.set("reset_shortcuts_tab", { success: true });
      shell.failures.set(failing, "Failed to save settings");
    });
    fireEvent.click(screen.getByRole("button", { name: "Reset All" }));
    await act(settle);
    expect(shell.calls.map((call) => call.cmd).filter((cmd) => cmd.startsWith("reset"))).toEqual(
      sentCommands,
    );
    expect(screen.getByRole("status").textContent).toBe("Failed to save settings");
  });
});
