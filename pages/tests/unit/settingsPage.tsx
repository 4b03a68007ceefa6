// Renders the settings page against the fake shell with a small
// configuration, and reads back what it sent.
import { act, render, type RenderResult } from "@testing-library/react";
import { SettingsPage } from "../../settings/SettingsPage";
import { installFakeShell, settle, type FakeShell } from "./fakeShell";

export const CONFIGURATION: Readonly<Record<string, unknown>> = {
  language: "en",
  systemLocale: "en-US",
  theme: "dark",
  app_scale: 100,
  show_whiteboard: false,
  show_drawing_border: true,
  launch_on_login: false,
  key_binding_show_hide_app: "Control+Shift+D",
  key_binding_show_hide_toolbar: "Control+T",
  key_binding_show_hide_whiteboard: "Control+K",
  key_binding_show_hide_drawings: "Control+H",
  key_binding_clear_desk: "Control+Delete",
  key_binding_toggle_toolbar_orientation: "Control+Space",
  key_binding_show_hide_app_default: "Control+Shift+D",
  key_binding_show_hide_toolbar_default: "Control+Shift+T",
  key_binding_show_hide_whiteboard_default: "Control+K",
  key_binding_show_hide_drawings_default: "Control+H",
  key_binding_clear_desk_default: "",
  key_binding_toggle_toolbar_orientation_default: "Control+Space",
  toolbar_items: { tool_pen: { enabled: true, shortcut: "2" } },
  whiteboard_style: "standard",
  whiteboard_background_color: "#f5faff",
  whiteboard_pattern_color: "#9d9d9d",
  whiteboard_pattern_style: "cross",
  toolbar_orientation: "horizontal",
  magnetic_border: true,
  toolbar_background_color: "",
  max_stroke_width: 72,
  max_stroke_width_default: 72,
  max_stroke_width_min: 72,
  max_stroke_width_max: 200,
  whiteboard_background_color_default: "#f5faff",
  whiteboard_pattern_color_default: "#9d9d9d",
  initial_settings_tab: "appearance",
};

export interface RenderedPage extends RenderResult {
  shell: FakeShell;
  // The arguments of every call of `cmd`, in order.
  sent(cmd: string): unknown[];
}

export async function renderSettingsPage(
  overrides: Record<string, unknown> = {},
  prepare?: (shell: FakeShell) => void,
): Promise<RenderedPage> {
  const shell = installFakeShell();
  prepare?.(shell);
  const result = render(<SettingsPage {...CONFIGURATION} {...overrides} />);
  await act(settle);
  return {
    ...result,
    shell,
    sent: (cmd) => shell.calls.filter((call) => call.cmd === cmd).map((call) => call.args),
  };
}
