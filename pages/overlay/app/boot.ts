// The overlay page's boot after the shell is up: the settings request with two
// retries, the start-up timings, then the application or, when the settings
// cannot be had, a card that says so. The card stays until a later attempt
// succeeds: each time the settings are refreshed (the tray's reset) or the
// overlay is shown again, the page asks once more.
import { DEFAULT_LANGUAGE, normalizeLocale, type Language } from "../../shared/pageBridge";
import type { SettingsObject } from "../engine";
import type { StartupMetricName } from "./startupMetrics";

export const SETTINGS_ATTEMPTS = 3;
export const RETRY_STEP_MS = 250;

export interface BootFailure {
  error: unknown;
  // The system's language: the language setting is out of reach.
  language: Language;
}

export interface BootDeps {
  getSettings(): Promise<unknown>;
  getSystemLanguage(): Promise<unknown>;
  renderShell(): void;
  renderApp(settings: SettingsObject): void;
  renderFailure(failure: BootFailure): void;
  // Calls `retry` whenever another attempt may find the settings readable;
  // answers the function that stops it.
  watchForRetry(retry: () => void): () => void;
  metric(name: StartupMetricName, extra?: Record<string, number>): void;
  // Milliseconds of the page clock.
  now(): number;
  wait(ms: number): Promise<void>;
  log(...parts: unknown[]): void;
  error(...parts: unknown[]): void;
}

async function systemLanguage(deps: BootDeps): Promise<Language> {
  try {
    return normalizeLocale(String((await deps.getSystemLanguage()) ?? ""));
  } catch {
    return DEFAULT_LANGUAGE;
  }
}

export async function bootOverlay(deps: BootDeps): Promise<void> {
  deps.metric("renderer_entry_loaded");
  deps.renderShell();
  deps.metric("renderer_shell_rendered");
  const start = deps.now();
  deps.metric("renderer_settings_requested");

  const showApp = (settings: SettingsObject) => {
    deps.log("[QUILLOR]: Main page settings: ", settings);
    const requestDurationMs = Math.round((deps.now() - start) * 10) / 10;
    deps.metric("renderer_settings_resolved", { requestDurationMs });
    deps.renderApp(settings ?? {});
    deps.metric("renderer_application_render_requested");
  };

  let lastError: unknown;
  for (let attempt = 1; attempt <= SETTINGS_ATTEMPTS; attempt += 1) {
    try {
      showApp((await deps.getSettings()) as SettingsObject);
      return;
    } catch (error) {
      lastError = error;
      deps.error(`[QUILLOR]: get_settings failed (attempt ${attempt}):`, error);
      if (attempt < SETTINGS_ATTEMPTS) {
        await deps.wait(RETRY_STEP_MS * attempt);
      }
    }
  }
  deps.error("[QUILLOR]: Settings unavailable; toolbar will not render:", lastError);
  const language = await systemLanguage(deps);
  deps.renderFailure({ error: lastError, language });
  keepTrying(deps, language, showApp);
}

// One attempt at a time; a signal that arrives during an attempt earns one
// more attempt after it, since the file may have been repaired meanwhile.
function keepTrying(
  deps: BootDeps,
  language: Language,
  showApp: (settings: SettingsObject) => void,
): void {
  let trying = false;
  let again = false;
  let done = false;
  const attempt = async () => {
    trying = true;
    try {
      do {
        again = false;
        try {
          const settings = (await deps.getSettings()) as SettingsObject;
          done = true;
          stop();
          showApp(settings);
          return;
        } catch (error) {
          deps.error("[QUILLOR]: get_settings failed again:", error);
          deps.renderFailure({ error, language });
        }
      } while (again);
    } finally {
      trying = false;
    }
  };
  const stop = deps.watchForRetry(() => {
    if (done) {
      return;
    }
    if (trying) {
      again = true;
      return;
    }
    void attempt();
  });
}
