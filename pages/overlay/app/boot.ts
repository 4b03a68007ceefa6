// The overlay page's boot after the shell is up: the settings request with two
// retries, the start-up timings, then the application or, when the settings
// cannot be had, a request to hide the overlay: an empty full-screen window
// would otherwise swallow every click.
import type { SettingsObject } from "../engine/store/settingsRules";
import type { StartupMetricName } from "./startupMetrics";

export const SETTINGS_ATTEMPTS = 3;
export const RETRY_STEP_MS = 250;

export interface BootDeps {
  getSettings(): Promise<unknown>;
  hideApp(): Promise<unknown>;
  renderShell(): void;
  renderApp(settings: SettingsObject): void;
  metric(name: StartupMetricName, extra?: Record<string, number>): void;
  // Milliseconds of the page clock.
  now(): number;
  wait(ms: number): Promise<void>;
  log(...parts: unknown[]): void;
  error(...parts: unknown[]): void;
}

export async function bootOverlay(deps: BootDeps): Promise<void> {
  deps.metric("renderer_entry_loaded");
  deps.renderShell();
  deps.metric("renderer_shell_rendered");
  const start = deps.now();
  deps.metric("renderer_settings_requested");
  let lastError: unknown;
  for (let attempt = 1; attempt <= SETTINGS_ATTEMPTS; attempt += 1) {
    try {
      const settings = (await deps.getSettings()) as SettingsObject;
      deps.log("[QUILLOR]: Main page settings: ", settings);
      const requestDurationMs = Math.round((deps.now() - start) * 10) / 10;
      deps.metric("renderer_settings_resolved", { requestDurationMs });
      deps.renderApp(settings ?? {});
      deps.metric("renderer_application_render_requested");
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
  deps.log("Renderer -> Main: Invoke Hide App");
  await deps.hideApp().catch((error: unknown) => {
    deps.error("[Vellumio] Invoke Hide App failed:", error);
  });
}
