// The moments at which a page that could not read its settings tries again:
// the settings were refreshed (the tray's reset writes them and says so), or
// the overlay was shown again (it gains the focus or becomes visible).
import type { SettingsPayload, Subscribe } from "../../shared/pageBridge";

export function watchForRetry(
  retry: () => void,
  onRefreshSettings: Subscribe<SettingsPayload>,
  target: Window = window,
): () => void {
  const onFocus = () => retry();
  const onVisibilityChange = () => {
    if (target.document.visibilityState === "visible") {
      retry();
    }
  };
  target.addEventListener("focus", onFocus);
  target.document.addEventListener("visibilitychange", onVisibilityChange);
  const unsubscribe = onRefreshSettings(() => retry());
  return () => {
    target.removeEventListener("focus", onFocus);
    target.document.removeEventListener("visibilitychange", onVisibilityChange);
    unsubscribe();
  };
}
