// Keeps a render error inside the page from leaving an empty window: the
// failure screen with a Close button replaces the page from then on.
import { Component, type ErrorInfo, type ReactNode } from "react";
import { FailureScreen, failureDetail } from "./FailureScreen";

interface BoundaryState {
  hasError: boolean;
  error: unknown;
}

export class SettingsErrorBoundary extends Component<{ children: ReactNode }, BoundaryState> {
  state: BoundaryState = { hasError: false, error: undefined };

  static getDerivedStateFromError(error: unknown): BoundaryState {
    return { hasError: true, error };
  }

  componentDidCatch(error: unknown, info: ErrorInfo): void {
    console.error("[QUILLOR]: Settings render error:", error, info.componentStack);
  }

  render() {
    if (this.state.hasError) {
      return <FailureScreen detail={failureDetail(this.state.error, "Unknown error")} closable />;
    }
    return this.props.children;
  }
}
