import { act, fireEvent, screen } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { settle } from "../tests/unit/fakeShell";
import { renderSettingsPage } from "../tests/unit/settingsPage";
import { THIRD_PARTY_WORKS } from "../shared/licenses";
import { SUPPORT_EMAIL, TUTORIALS_URL, WEBSITE_ORIGIN } from "./links";

describe("the help tab", () => {
  it("lists the fixed keys, whatever the user's bindings", async () => {
    const { container } = await renderSettingsPage({
      initial_settings_tab: "help",
      key_binding_show_hide_app: "Alt+J",
    });
    const rows = [
      ...container.querySelectorAll(".settings-section")[1]!.querySelectorAll(".settings-item"),
    ].map(
      (row) =>
        `${row.querySelector(".settings-item-title")!.textContent}: ${row.querySelector(".settings-item-description")!.textContent}`,
    );
    expect(rows).toEqual([
      "1 / 2 / 3: Select / Freehand / Highlighter",
      "4 / 5 / 6: Line / Arrow / Rectangle",
      "7 / 8 / 9 / 0: Circle / Text / Laser / Eraser",
      "Ctrl + (1 - 7): Change Color",
      "Shift + (1 - 4): Change Stroke Width",
      "Shift + Mouse Scroll: Increase or decrease stroke width and font size",
      "Ctrl + Z / Ctrl + Shift + Z: Undo / Redo",
      "Ctrl + C / Ctrl + V: Copy / Paste",
      "Esc: Cancel / Show/Hide App",
      "Move: Arrow Keys (Shift + Arrow for fast)",
    ]);
  });

  it("opens the tutorials through the native opener", async () => {
    const { sent } = await renderSettingsPage({ initial_settings_tab: "help" });
    fireEvent.click(screen.getByRole("button", { name: "Visit Tutorials" }));
    expect(sent("open_external_url")).toEqual([{ url: TUTORIALS_URL }]);
  });
});

describe("the about tab", () => {
  it("opens the website and the support address", async () => {
    const { sent } = await renderSettingsPage({ initial_settings_tab: "about" });
    fireEvent.click(screen.getByRole("button", { name: /Our Website/ }));
    fireEvent.click(screen.getByRole("button", { name: /Support Email/ }));
    expect(sent("open_external_url")).toEqual([
      { url: WEBSITE_ORIGIN },
      { url: `mailto:${SUPPORT_EMAIL}` },
    ]);
  });

  it.each([
    [
      "up to date without a version",
      { status: "up_to_date" },
      "You're on the latest version (v1.4.0).",
      "ok",
      false,
    ],
    [
      "up to date",
      { status: "up_to_date", currentVersion: "1.4.1" },
      "You're on the latest version (v1.4.1).",
      "ok",
      false,
    ],
    [
      "a newer version",
      {
        status: "update_available",
        latestVersion: "2.0.0",
        downloadUrl: "https://vellumio.app/download",
      },
      "New version 2.0.0 is available for download.",
      "new",
      true,
    ],
    [
      "an answer without status",
      {},
      "Could not check for updates. Check your connection and try again.",
      "error",
      false,
    ],
  ])("shows %s", async (_name, answer, message, className, download) => {
    await renderSettingsPage({ initial_settings_tab: "about" }, (shell) => {
      shell.answers.set("get_app_version", "1.4.0");
      shell.answers.set("check_for_updates", answer);
    });
    fireEvent.click(screen.getByRole("button", { name: "Check for updates" }));
    await act(settle);
    const status = screen.getByText(message);
    expect(status.className).toBe(`about-updates-status ${className}`);
    expect(screen.queryByRole("button", { name: "Download update" }) !== null).toBe(download);
  });

  it("disables the check while it runs and keeps earlier versions when a later check fails", async () => {
    const { shell, sent } = await renderSettingsPage({ initial_settings_tab: "about" }, (shell) => {
      shell.answers.set("check_for_updates", {
        status: "update_available",
        latestVersion: "2.0.0",
        downloadUrl: "https://vellumio.app/download",
      });
    });
    const check = screen.getByRole("button", { name: "Check for updates" });
    fireEvent.click(check);
    expect(screen.getByRole("button", { name: "Checking…" })).toHaveProperty("disabled", true);
    fireEvent.click(screen.getByRole("button", { name: "Checking…" }));
    await act(settle);
    expect(sent("check_for_updates")).toHaveLength(1);
    fireEvent.click(screen.getByRole("button", { name: "Download update" }));
    expect(sent("open_external_url")).toEqual([{ url: "https://vellumio.app/download" }]);

    shell.failures.set("check_for_updates", "network down");
    fireEvent.click(screen.getByRole("button", { name: "Check for updates" }));
    await act(settle);
    expect(
      screen.getByText("Could not check for updates. Check your connection and try again."),
    ).toBeTruthy();
    // The state keeps the earlier answer's versions; the tab survives a switch.
    fireEvent.click(screen.getByRole("tab", { name: "Help" }));
    fireEvent.click(screen.getByRole("tab", { name: "About" }));
    expect(
      screen.getByText("Could not check for updates. Check your connection and try again."),
    ).toBeTruthy();
  });

  it("does nothing for a download answer without an address", async () => {
    const { sent } = await renderSettingsPage({ initial_settings_tab: "about" }, (shell) => {
      shell.answers.set("check_for_updates", {
        status: "update_available",
        latestVersion: "2.0.0",
        downloadUrl: "",
      });
    });
    fireEvent.click(screen.getByRole("button", { name: "Check for updates" }));
    await act(settle);
    fireEvent.click(screen.getByRole("button", { name: "Download update" }));
    expect(sent("open_external_url")).toEqual([]);
  });

  it("opens and closes the licences; an author link opens the profile and leaves the panel open", async () => {
    const { sent } = await renderSettingsPage({ initial_settings_tab: "about" });
    const header = screen.getByRole("button", { name: "Licenses" });
    expect(screen.queryByText("Third-party licenses")).toBeNull();
    fireEvent.click(header);
    expect(screen.getByText("Third-party licenses")).toBeTruthy();
    const works = [...document.querySelectorAll(".about-license-work")].map(
      (work) => work.textContent,
    );
    expect(works).toEqual([
      "perfect-freehand",
      ...THIRD_PARTY_WORKS.map((work) => `${work.name} ${work.version}`),
    ]);
    expect(screen.getAllByText("SIL Open Font License 1.1")).toHaveLength(2);
    fireEvent.click(
      screen.getByRole("button", { name: "Copyright 2020 The Inter Project Authors" }),
    );
    fireEvent.click(screen.getByRole("button", { name: "Steve Ruiz" }));
    expect(sent("open_external_url")).toEqual([
      { url: "https://github.com/rsms/inter" },
      { url: "https://github.com/steveruizok" },
    ]);
    expect(screen.getByText("Third-party licenses")).toBeTruthy();
    fireEvent.click(header);
    expect(screen.queryByText("Third-party licenses")).toBeNull();
  });
});
