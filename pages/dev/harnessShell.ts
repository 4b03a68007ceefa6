// A stand-in for the native shell, for the toolbar harness only (never part of
// the program): the settings come from the query string, every command is
// recorded and answered with null, and a few have canned answers.
// Imported first, so it is in place before the bridge module reads it.

export interface HarnessCall {
  cmd: string;
  args: Record<string, unknown>;
}

declare global {
  interface Window {
    __toolbarHarness?: {
      calls: HarnessCall[];
      settings: Record<string, unknown>;
      // Renders of the toolbar so far.
      renders: number;
    };
  }
}

// Each query value is read as JSON when it parses ("false", "300", "{...}"),
// else as text ("panel").
export function settingsFromQuery(search: string): Record<string, unknown> {
  const settings: Record<string, unknown> = {
    language: "en",
    systemLocale: "en-US",
    show_drawings: true,
    tool_bar_active_tool: "pen",
  };
  for (const [key, value] of new URLSearchParams(search)) {
    try {
      settings[key] = JSON.parse(value);
    } catch {
      settings[key] = value;
    }
  }
  return settings;
}

const settings = settingsFromQuery(window.location.search);
const calls: HarnessCall[] = [];
const FONTS = ["DejaVu Sans", "DejaVu Serif", "Liberation Mono", "Noto Sans", "Noto Serif"];

function answer(cmd: string): unknown {
  switch (cmd) {
    case "get_settings":
      return JSON.parse(JSON.stringify(settings));
    case "get_system_fonts":
      return FONTS;
    case "plugin:event|listen":
      return calls.length;
    default:
      return null;
  }
}

window.__toolbarHarness = { calls, settings, renders: 0 };
Object.defineProperty(window, "__VELLUMIO__", {
  value: Object.freeze({
    async invoke(cmd: string, args: Record<string, unknown> = {}) {
      calls.push({ cmd, args: JSON.parse(JSON.stringify(args)) });
      return answer(cmd);
    },
    async listen() {
      return async () => undefined;
    },
    pageData: Object.freeze({}),
  }),
});
