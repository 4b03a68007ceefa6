// Start-up timings sent to the native side; failures are the facade's to
// swallow and never stop the boot.
export type StartupMetricName =
  | "renderer_entry_loaded"
  | "renderer_shell_rendered"
  | "renderer_settings_requested"
  | "renderer_settings_resolved"
  | "renderer_application_render_requested"
  | "renderer_application_mounted";

// Wall-clock milliseconds with the page clock's fraction.
export function wallClockMs(): number {
  return performance.timeOrigin + performance.now();
}

export function reportMetric(name: StartupMetricName, extra: Record<string, number> = {}): void {
  void window.electronAPI?.reportStartupMetric({ name, timestampMs: wallClockMs(), ...extra });
}
