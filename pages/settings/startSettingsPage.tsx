// The settings page's boot: read the configuration, render the page or one of
// its failure screens, then show and focus the window either way, so the user
// can always see (and close) it.
import { StrictMode, useEffect, type ReactNode } from "react";
import { createRoot } from "react-dom/client";
import { markBootFailed, markBooted } from "../shared/pageHelpers";
import { invoke } from "../shared/pageBridge";
import { FailureScreen, failureDetail } from "./FailureScreen";
import { SettingsErrorBoundary } from "./SettingsErrorBoundary";
import { SettingsPage } from "./SettingsPage";

// Marks the body once React has committed, which the tests and benchmarks
// wait for.
function Booted({ children }: { children: ReactNode }) {
  useEffect(() => {
    markBooted("settings");
  }, []);
  return children;
}

// The shell's window commands act on the calling window; neither waits for
// the other.
function showAndFocusWindow(): void {
  invoke("plugin:window|show", {}).catch((error: unknown) => {
    console.error("[QUILLOR]: Failed to show window:", error);
  });
  invoke("plugin:window|set_focus", {}).catch(() => undefined);
}

export async function startSettingsPage(container: HTMLElement): Promise<void> {
  console.log("[QUILLOR]: Settings page loading...");
  const root = createRoot(container);
  const render = (content: ReactNode) =>
    root.render(
      <StrictMode>
        <Booted>{content}</Booted>
      </StrictMode>,
    );

  const api = window.electronAPI as { getConfiguration?: unknown } | undefined;
  if (typeof api?.getConfiguration !== "function") {
    console.error("[QUILLOR]: electronAPI is not available. Rendering fallback UI.");
    markBootFailed("electronAPI is not available.");
    render(<FailureScreen detail="electronAPI is not available." closable={false} />);
    showAndFocusWindow();
    return;
  }

  try {
    const configuration = await window.electronAPI.getConfiguration();
    console.log("[QUILLOR]: Settings page config: ", configuration);
    const usable = typeof configuration === "object" && configuration !== null ? configuration : {};
    render(
      <SettingsErrorBoundary>
        <SettingsPage {...usable} />
      </SettingsErrorBoundary>,
    );
  } catch (error) {
    console.error("[QUILLOR]: Failed to load configuration:", error);
    markBootFailed(error);
    render(
      <FailureScreen detail={failureDetail(error, "Failed to load configuration")} closable />,
    );
  }
  showAndFocusWindow();
}
