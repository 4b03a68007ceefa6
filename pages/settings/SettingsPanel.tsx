// The settings window's panel: a draggable title bar over the page body.
import { useEffect } from "react";
import { markBooted } from "../shared/plan";
import { invoke } from "../shared/telemetry";

interface SettingsPanelProps {
  // The boot failure's text; the window is still shown so the user sees it.
  error: string | undefined;
}

// The shell's own window commands act on the calling window.
async function showOwnWindow(): Promise<void> {
  await invoke("plugin:window|show", {});
  await invoke("plugin:window|set_focus", {});
}

export function SettingsPanel({ error }: SettingsPanelProps) {
  useEffect(() => {
    markBooted("settings");
    showOwnWindow().catch((reason: unknown) => {
      console.error("[Vellumio] Showing the settings window failed:", reason);
    });
  }, [error]);

  return (
    <div className="settings">
      <div className="settings__titlebar" data-tessel-drag-region="">
        <span className="settings__title">Vellumio Settings</span>
      </div>
      <main className="settings__body">
        {error !== undefined && <p className="settings__error">{error}</p>}
      </main>
    </div>
  );
}
