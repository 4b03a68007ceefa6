import { act, fireEvent, screen } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { settle } from "../tests/unit/fakeShell";
import { renderSettingsPage } from "../tests/unit/settingsPage";

const activeTab = () => screen.getByRole("tab", { selected: true }).textContent;

describe("the settings page frame", () => {
  it("marks the title bar and its title as the window's drag area, but not the close button", async () => {
    const { container, sent } = await renderSettingsPage();
    const bar = container.querySelector(".settings-titlebar")!;
    expect(bar.hasAttribute("data-tessel-drag-region")).toBe(true);
    expect(
      bar.querySelector(".settings-titlebar-title")!.hasAttribute("data-tessel-drag-region"),
    ).toBe(true);
    const close = screen.getByRole("button", { name: "Close" });
    expect(close.closest("[data-tessel-drag-region]")).toBe(bar);
    fireEvent.click(close);
    expect(sent("settings_close_window")).toEqual([{}]);
  });

  it.each([
    ["application", "Appearance"],
    ["whiteboard", "Whiteboard"],
    ["shortcuts", "Tools/Shortcuts"],
    ["nonsense", "Appearance"],
    ["", "Appearance"],
  ])("starts on the tab %j as %s", async (tab, label) => {
    await renderSettingsPage({ initial_settings_tab: tab });
    expect(activeTab()).toBe(label);
  });

  it("switches tabs by click and by the navigation event; an empty payload keeps the tab", async () => {
    const { shell } = await renderSettingsPage();
    fireEvent.click(screen.getByRole("tab", { name: "Help" }));
    expect(activeTab()).toBe("Help");
    expect(screen.getByText("Keyboard Shortcuts")).toBeTruthy();
    act(() => shell.emit("settings_navigate_tab", "about"));
    expect(activeTab()).toBe("About");
    act(() => shell.emit("settings_navigate_tab", ""));
    act(() => shell.emit("settings_navigate_tab", null));
    expect(activeTab()).toBe("About");
    act(() => shell.emit("settings_navigate_tab", "application"));
    expect(activeTab()).toBe("Appearance");
  });

  it("applies a refresh's theme and whiteboard colour, and ignores what the page keeps", async () => {
    const { container, shell } = await renderSettingsPage();
    act(() =>
      shell.emit("refresh_settings", {
        theme: "light",
        language: "ja",
        app_scale: 52,
        whiteboard_background_color: "",
      }),
    );
    expect(container.firstElementChild!.className).toBe("settings-container theme-light");
    expect(screen.getByRole("tab", { name: "Appearance" })).toBeTruthy();
    expect((screen.getByLabelText("Application Scale") as HTMLSelectElement).value).toBe("50");
    // The toolbar colour shown does not follow a theme that arrived this way.
    expect((screen.getByLabelText("Toolbar Color") as HTMLInputElement).value).toBe("#000000");
    fireEvent.click(screen.getByRole("tab", { name: "Whiteboard" }));
    expect((screen.getByLabelText("Whiteboard Color") as HTMLInputElement).value).toBe("#f5faff");
  });

  it("draws an unknown theme with the default palette's class and no error", async () => {
    const { container } = await renderSettingsPage({ theme: "neon" });
    expect(container.firstElementChild!.classList).toContain("settings-container");
    expect(container.firstElementChild!.classList).toContain("theme-neon");
  });

  it("stops listening when the page goes away", async () => {
    const { shell, unmount } = await renderSettingsPage();
    expect(shell.activeListeners("refresh_settings")).toBe(1);
    expect(shell.activeListeners("settings_navigate_tab")).toBe(1);
    unmount();
    await act(settle);
    expect(shell.activeListeners("refresh_settings")).toBe(0);
    expect(shell.activeListeners("settings_navigate_tab")).toBe(0);
  });

  it("fills the version and folder only when both requests answer", async () => {
    const both = await renderSettingsPage({ initial_settings_tab: "about" }, (shell) => {
      shell.answers.set("get_app_version", "2.0.1");
      shell.answers.set("get_screenshot_folder", "/home/me/Pictures");
    });
    expect(screen.getByText("v2.0.1")).toBeTruthy();
    both.unmount();
    await renderSettingsPage({ initial_settings_tab: "about" }, (shell) => {
      shell.answers.set("get_app_version", "2.0.1");
      shell.failures.set("get_screenshot_folder", "no folder");
    });
    expect(screen.getByText("v")).toBeTruthy();
  });
});
