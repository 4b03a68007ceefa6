import { act, fireEvent, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { electronAPI, type PageConfiguration } from "../shared/pageBridge";
import { installFakeShell, type FakeShell } from "../tests/unit/fakeShell";
import { CONFIGURATION } from "../tests/unit/settingsPage";
import { startSettingsPage } from "./startSettingsPage";

let shell: FakeShell;
let container: HTMLElement;
let errors: unknown[][];

beforeEach(() => {
  shell = installFakeShell();
  container = document.createElement("div");
  document.body.append(container);
  delete document.body.dataset.booted;
  delete document.body.dataset.bootError;
  errors = [];
  vi.spyOn(console, "log").mockImplementation(() => undefined);
  vi.spyOn(console, "error").mockImplementation((...args: unknown[]) => {
    errors.push(args);
  });
});

afterEach(() => {
  window.electronAPI = electronAPI;
  container.remove();
});

async function boot(): Promise<void> {
  await act(async () => {
    await startSettingsPage(container);
  });
  await waitFor(() => expect(document.body.dataset.booted).toBe("settings"));
}

const commands = () => shell.calls.map((call) => call.cmd);

describe("the settings page boot", () => {
  it("renders the page from the configuration, then shows and focuses its window", async () => {
    shell.answers.set("get_configuration", { ...CONFIGURATION, initial_settings_tab: "about" });
    shell.answers.set("get_app_version", "1.2.3");
    await boot();
    expect(await screen.findByText("v1.2.3")).toBeTruthy();
    expect(commands().slice(0, 3)).toEqual([
      "get_configuration",
      "plugin:window|show",
      "plugin:window|set_focus",
    ]);
    expect(document.body.dataset.bootError).toBeUndefined();
  });

  it("without the facade shows screen A with no Close button, and still shows the window", async () => {
    window.electronAPI = undefined as unknown as typeof electronAPI;
    await boot();
    expect(container.textContent).toBe("Settings failed to load.electronAPI is not available.");
    expect(screen.queryByRole("button")).toBeNull();
    expect(commands()).toEqual(["plugin:window|show", "plugin:window|set_focus"]);
    expect(errors).toContainEqual([
      "[QUILLOR]: electronAPI is not available. Rendering fallback UI.",
    ]);
  });

  it.each([
    ["a plain text", "command get_configuration not found", "Failed to load configuration"],
    ["an error", new Error("settings file unreadable"), "settings file unreadable"],
    ["an error without message", new Error(""), "Failed to load configuration"],
  ])(
    "on a configuration rejected with %s shows screen B, whose Close hides the window",
    async (_kind, reason, detail) => {
      window.electronAPI = { ...electronAPI, getConfiguration: () => Promise.reject(reason) };
      await boot();
      expect(screen.getByText("Settings failed to load.")).toBeTruthy();
      expect(screen.getByText(detail)).toBeTruthy();
      expect(commands()).toContain("plugin:window|set_focus");
      fireEvent.click(screen.getByRole("button", { name: "Close" }));
      expect(commands()).toContain("settings_close_window");
      expect(errors[0]).toEqual(["[QUILLOR]: Failed to load configuration:", reason]);
    },
  );

  it("a render error shows screen C with its message, keeps the window shown, and can close", async () => {
    const items = {};
    Object.defineProperty(items, "tool_pen", {
      enumerable: true,
      get() {
        throw new Error("unreadable toolbar item");
      },
    });
    // The bridge copies answers as JSON would not: hand the object over as is.
    window.electronAPI = {
      ...electronAPI,
      getConfiguration: () =>
        Promise.resolve({
          ...CONFIGURATION,
          initial_settings_tab: "shortcuts",
          toolbar_items: items,
        } as unknown as PageConfiguration),
    };
    await boot();
    expect(await screen.findByText("unreadable toolbar item")).toBeTruthy();
    expect(errors.some((args) => args[0] === "[QUILLOR]: Settings render error:")).toBe(true);
    expect(commands()).toContain("plugin:window|show");
    fireEvent.click(screen.getByRole("button", { name: "Close" }));
    expect(commands()).toContain("settings_close_window");
  });
});
