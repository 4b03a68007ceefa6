import { act, fireEvent, screen } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { settle } from "../tests/unit/fakeShell";
import { renderSettingsPage } from "../tests/unit/settingsPage";

const select = (label: string, value: string) =>
  fireEvent.change(screen.getByLabelText(label), { target: { value } });
const color = (label: string, value: string) =>
  fireEvent.input(screen.getByLabelText(label), { target: { value } });
const flip = (label: string) => fireEvent.click(screen.getByRole("switch", { name: label }));
const click = (name: string) => fireEvent.click(screen.getByRole("button", { name }));
const valueOf = (label: string) => (screen.getByLabelText(label) as HTMLInputElement).value;
const switchOn = (label: string) =>
  screen.getByRole("switch", { name: label }).getAttribute("aria-checked");
const radioOn = (name: string) => screen.getByRole("radio", { name }).getAttribute("aria-checked");

interface ControlCase {
  tab: "Appearance" | "Whiteboard";
  use: () => void;
  cmd: string;
  value: unknown;
  shown: () => unknown;
  expected: unknown;
  overrides?: Record<string, unknown>;
}

const CASES: Record<string, ControlCase> = {
  language: {
    tab: "Appearance",
    use: () => select("Language", "ja"),
    cmd: "set_language",
    value: "ja",
    shown: () => screen.getByRole("tab", { selected: true }).textContent,
    expected: "外観",
  },
  theme: {
    tab: "Appearance",
    use: () => select("Theme", "light"),
    cmd: "set_theme",
    value: "light",
    shown: () => [valueOf("Theme"), valueOf("Toolbar Color")],
    expected: ["light", "#ffffff"],
  },
  "theme with a custom toolbar colour": {
    tab: "Appearance",
    use: () => select("Theme", "brutalism"),
    cmd: "set_theme",
    value: "brutalism",
    shown: () => valueOf("Toolbar Color"),
    expected: "#123456",
    overrides: { toolbar_background_color: "#123456" },
  },
  orientation: {
    tab: "Appearance",
    use: () => fireEvent.click(screen.getByRole("radio", { name: /Wheel/ })),
    cmd: "set_toolbar_orientation",
    value: "wheel",
    shown: () => [radioOn("Wheel (Circular)"), radioOn("Horizontal")],
    expected: ["true", "false"],
  },
  "magnetic border": {
    tab: "Appearance",
    use: () => flip("Magnetic Border"),
    cmd: "set_magnetic_border",
    value: false,
    shown: () => switchOn("Magnetic Border"),
    expected: "false",
  },
  "toolbar colour": {
    tab: "Appearance",
    use: () => color("Toolbar Color", "#123456"),
    cmd: "set_toolbar_background_color",
    value: "#123456",
    shown: () => valueOf("Toolbar Color"),
    expected: "#123456",
  },
  "toolbar colour reset under brutalism": {
    tab: "Appearance",
    use: () => click("Reset toolbar color"),
    cmd: "set_toolbar_background_color",
    value: null,
    shown: () => valueOf("Toolbar Color"),
    expected: "#ffe44d",
    overrides: { theme: "brutalism", toolbar_background_color: "#123456" },
  },
  "hide drawing border": {
    tab: "Appearance",
    use: () => flip("Hide Drawing Border"),
    cmd: "set_show_drawing_border",
    value: false,
    shown: () => switchOn("Hide Drawing Border"),
    expected: "true",
  },
  "app scale": {
    tab: "Appearance",
    use: () => select("Application Scale", "125"),
    cmd: "set_app_scale",
    value: 125,
    shown: () => valueOf("Application Scale"),
    expected: "125",
  },
  "show whiteboard": {
    tab: "Whiteboard",
    use: () => flip("Show Whiteboard"),
    cmd: "set_show_whiteboard",
    value: true,
    shown: () => switchOn("Show Whiteboard"),
    expected: "true",
  },
  "board format": {
    tab: "Whiteboard",
    use: () => fireEvent.click(screen.getByRole("radio", { name: /Green Chalkboard/ })),
    cmd: "set_whiteboard_style",
    value: "chalkboard",
    shown: () => [radioOn("Green Chalkboard"), screen.queryByLabelText("Whiteboard Color")],
    expected: ["true", null],
  },
  "whiteboard colour": {
    tab: "Whiteboard",
    use: () => color("Whiteboard Color", "#abcdef"),
    cmd: "set_whiteboard_background_color",
    value: "#abcdef",
    shown: () => valueOf("Whiteboard Color"),
    expected: "#abcdef",
  },
  "whiteboard preset": {
    tab: "Whiteboard",
    use: () => click("Black"),
    cmd: "set_whiteboard_background_color",
    value: "#111111",
    shown: () => [
      valueOf("Whiteboard Color"),
      screen.getByRole("button", { name: "Black" }).className,
    ],
    expected: ["#111111", "settings-preset active"],
  },
  "whiteboard colour reset": {
    tab: "Whiteboard",
    use: () => click("Reset whiteboard color"),
    cmd: "set_whiteboard_background_color",
    value: "#eeeeee",
    shown: () => valueOf("Whiteboard Color"),
    expected: "#eeeeee",
    overrides: {
      whiteboard_background_color: "#111111",
      whiteboard_background_color_default: "#eeeeee",
    },
  },
  "pattern colour": {
    tab: "Whiteboard",
    use: () => color("Whiteboard Pattern Color", "#010203"),
    cmd: "set_whiteboard_pattern_color",
    value: "#010203",
    shown: () => valueOf("Whiteboard Pattern Color"),
    expected: "#010203",
  },
  "pattern colour reset": {
    tab: "Whiteboard",
    use: () => click("Reset whiteboard pattern color"),
    cmd: "set_whiteboard_pattern_color",
    value: "#9d9d9d",
    shown: () => valueOf("Whiteboard Pattern Color"),
    expected: "#9d9d9d",
    overrides: { whiteboard_pattern_color: "#010203" },
  },
  "pattern style": {
    tab: "Whiteboard",
    use: () => select("Whiteboard Pattern Style", "ruled"),
    cmd: "set_whiteboard_pattern_style",
    value: "ruled",
    shown: () => valueOf("Whiteboard Pattern Style"),
    expected: "ruled",
  },
};

describe("each control of the appearance and whiteboard tabs", () => {
  describe.each(Object.entries(CASES))("%s", (_name, control) => {
    it.each([
      ["answered", undefined],
      ["refused", "Failed to save settings"],
    ])(
      "sends its command and shows the new value when the command is %s",
      async (_outcome, failure) => {
        const { sent } = await renderSettingsPage(control.overrides, (shell) => {
          if (failure !== undefined) shell.failures.set(control.cmd, failure);
        });
        fireEvent.click(screen.getByRole("tab", { name: control.tab }));
        control.use();
        await act(settle);
        expect(sent(control.cmd)).toEqual([{ value: control.value }]);
        expect(control.shown()).toEqual(control.expected);
      },
    );
  });
});

describe("the appearance tab", () => {
  it.each([
    ["answered", undefined, "true"],
    ["refused", "launch at login unavailable", "false"],
  ])("launch at login %s leaves the switch at %s", async (_outcome, failure, shown) => {
    const { sent } = await renderSettingsPage({}, (shell) => {
      if (failure !== undefined) shell.failures.set("set_launch_on_login", failure);
    });
    flip("Launch on system startup");
    expect(switchOn("Launch on system startup")).toBe("true");
    await act(settle);
    expect(sent("set_launch_on_login")).toEqual([{ value: true }]);
    expect(switchOn("Launch on system startup")).toBe(shown);
  });

  it.each([
    ["a chosen folder", "/home/me/Shots", "/home/me/Shots"],
    ["a cancelled picker", null, "/home/me/Pictures"],
  ])("the screenshot folder button shows %s", async (_case, answer, shown) => {
    await renderSettingsPage({}, (shell) => {
      shell.answers.set("get_screenshot_folder", "/home/me/Pictures");
      shell.answers.set("set_screenshot_folder", answer);
    });
    click("Change Folder");
    await act(settle);
    expect(screen.getByText(shown)).toBeTruthy();
  });

  it("Reset All confirms a reset that happened and then shows every reset value", async () => {
    const { sent } = await renderSettingsPage(
      { launch_on_login: true, language: "ja", theme: "light" },
      (shell) => {
        shell.answers.set("get_settings", {
          language: "en",
          theme: "dark",
          launch_on_login: false,
          show_drawing_border: true,
          toolbar_background_color: "",
          app_scale: 100,
        });
      },
    );
    fireEvent.click(screen.getByRole("button", { name: "すべてリセット" }));
    await act(settle);
    await act(settle);
    expect(sent("reset_to_originals")).toEqual([{}]);
    expect(sent("get_settings")).toEqual([{}]);
    // Confirmed in the language the page had when the reset answered.
    expect(screen.getByRole("status").textContent).toBe("設定を既定値に戻しました");
    expect(switchOn("Launch on system startup")).toBe("false");
    expect(valueOf("Theme")).toBe("dark");
    expect(valueOf("Language")).toBe("en");
  });

  it("Reset All that fails says so and leaves the controls as they were", async () => {
    const { sent } = await renderSettingsPage({ launch_on_login: true }, (shell) => {
      shell.failures.set("reset_to_originals", "Failed to save settings: disk full");
    });
    click("Reset All");
    await act(settle);
    expect(screen.getByRole("status").textContent).toBe("Failed to save settings: disk full");
    expect(screen.getByRole("status").className).toContain("settings-toast--error");
    expect(sent("get_settings")).toEqual([]);
    expect(switchOn("Launch on system startup")).toBe("true");
  });
});

describe("the whiteboard tab", () => {
  it.each([
    ["Control+K", "Enable whiteboard overlay on screen (Ctrl + K)"],
    ["[NULL]", "Enable whiteboard overlay on screen"],
  ])(
    "names the show/hide-whiteboard shortcut %s in the description",
    async (binding, description) => {
      await renderSettingsPage({ key_binding_show_hide_whiteboard: binding });
      fireEvent.click(screen.getByRole("tab", { name: "Whiteboard" }));
      expect(screen.getByText(description)).toBeTruthy();
    },
  );

  it("activates no preset for the same colour in upper case", async () => {
    await renderSettingsPage({ whiteboard_background_color: "#F5FAFF" });
    fireEvent.click(screen.getByRole("tab", { name: "Whiteboard" }));
    expect(document.querySelectorAll(".settings-preset.active")).toHaveLength(0);
  });
});
