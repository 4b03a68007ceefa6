// Wires the overlay page's boot to the bridge and the UI root: the shell, then
// the application, or the card that says the settings cannot be read.
import { StrictMode } from "react";
import type { Root } from "react-dom/client";
import { pageDataText } from "../../shared/pageBridge";
import { OverlayRoot, OverlayShell } from "../OverlayRoot";
import { BootFailureCard } from "./BootFailureCard";
import { bootOverlay } from "./boot";
import { watchForRetry } from "./retrySignals";
import { reportMetric } from "./startupMetrics";

// As Escape-Escape in the application: the overlay goes, the page stays.
function hideApp() {
  console.log("Renderer -> Main: Invoke Hide App");
  window.electronAPI.invokeHideApp().catch((error: unknown) => {
    console.error("[Vellumio] Invoke Hide App failed:", error);
  });
}

export function startOverlayPage(root: Root): Promise<void> {
  const api = window.electronAPI;
  return bootOverlay({
    getSettings: () => api.invokeGetSettings(),
    getSystemLanguage: () => api.getSystemLanguage(),
    renderShell: () => root.render(<OverlayShell />),
    renderApp: (settings) =>
      root.render(
        <StrictMode>
          <OverlayRoot settings={settings} />
        </StrictMode>,
      ),
    renderFailure: ({ error, language }) =>
      root.render(
        <BootFailureCard
          error={error}
          settingsPath={pageDataText("settingsPath")}
          language={language}
          onDismiss={hideApp}
        />,
      ),
    watchForRetry: (retry) => watchForRetry(retry, api.onRefreshSettings),
    metric: reportMetric,
    now: () => performance.now(),
    wait: (ms) => new Promise((resolve) => setTimeout(resolve, ms)),
    log: (...parts) => console.log(...parts),
    error: (...parts) => console.error(...parts),
  });
}
