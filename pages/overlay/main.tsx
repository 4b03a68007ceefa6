// Entry of app.html, the overlay page: error reporting first, then an empty
// transparent shell at once, then the application when the settings arrive.
import "./overlay.css";
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { rootElement } from "../shared/plan";
import { initPageErrorReporting } from "../shared/telemetry";
import { bootOverlay } from "./app/boot";
import { reportMetric } from "./app/startupMetrics";
import { OverlayRoot, OverlayShell } from "./OverlayRoot";

initPageErrorReporting("app");
console.log("[QUILLOR]: Main page loading...");
const root = createRoot(rootElement());

void bootOverlay({
  getSettings: () => window.electronAPI.invokeGetSettings(),
  hideApp: () => window.electronAPI.invokeHideApp(),
  renderShell: () => root.render(<OverlayShell />),
  renderApp: (settings) =>
    root.render(
      <StrictMode>
        <OverlayRoot settings={settings} />
      </StrictMode>,
    ),
  metric: reportMetric,
  now: () => performance.now(),
  wait: (ms) => new Promise((resolve) => setTimeout(resolve, ms)),
  log: (...parts) => console.log(...parts),
  error: (...parts) => console.error(...parts),
});
