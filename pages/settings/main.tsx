// Entry of settings.html, the settings page. Its window is built hidden and
// shown by the page once it has something to show.
import "./settings.css";
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { markBootFailed, rootElement } from "../shared/plan";
import { initPageErrorReporting } from "../shared/telemetry";
import { SettingsPanel } from "./SettingsPanel";

initPageErrorReporting("settings");

function render(error?: string) {
  createRoot(rootElement()).render(
    <StrictMode>
      <SettingsPanel error={error} />
    </StrictMode>,
  );
}

window.electronAPI.getConfiguration().then(
  () => {
    render();
  },
  (error: unknown) => {
    markBootFailed(error);
    render(String(error));
  },
);
