// What the window shows when the page cannot: no facade, no configuration, or
// a render error. Styled inline so it draws even when the page's style sheet
// does not apply.
import type { CSSProperties } from "react";

const screen: CSSProperties = {
  display: "flex",
  flexDirection: "column",
  alignItems: "center",
  justifyContent: "center",
  height: "100%",
  boxSizing: "border-box",
  background: "#1e1e1e",
  color: "#ffffff",
  fontFamily: "Inter, Arial, sans-serif",
  textAlign: "center",
};
const title: CSSProperties = { fontSize: 14, marginBottom: 20 };
const detail: CSSProperties = {
  fontSize: 11,
  color: "#999",
  marginBottom: 20,
  maxWidth: 400,
  overflowWrap: "anywhere",
};
const button: CSSProperties = {
  padding: "8px 24px",
  borderRadius: 6,
  border: "none",
  background: "#e81123",
  color: "#ffffff",
  fontSize: 13,
  fontWeight: 600,
  cursor: "pointer",
};

interface FailureScreenProps {
  detail: string;
  // Without a facade there is nothing a Close button could call.
  closable: boolean;
}

export function closeOwnWindow(): void {
  const api = window.electronAPI as { closeSettingsWindow?: unknown } | undefined;
  if (typeof api?.closeSettingsWindow === "function") {
    (api.closeSettingsWindow as () => Promise<unknown>)().catch(() => undefined);
  }
}

export function FailureScreen({ detail: text, closable }: FailureScreenProps) {
  return (
    <div className="settings-failure" style={screen} role="alert">
      <div style={title}>Settings failed to load.</div>
      <div className="settings-failure__detail" style={detail}>
        {text}
      </div>
      {closable && (
        <button type="button" style={button} onClick={closeOwnWindow}>
          Close
        </button>
      )}
    </div>
  );
}

// The detail of a rejection: its `message` when it carries one (the bridge
// rejects with plain texts, which have none).
export function failureDetail(reason: unknown, fallback: string): string {
  if (typeof reason === "object" && reason !== null && "message" in reason) {
    const message = (reason as { message: unknown }).message;
    if (typeof message === "string" && message !== "") {
      return message;
    }
  }
  return fallback;
}
