// Entry of app.html, the overlay page.
import "./overlay.css";
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { markBootFailed, rootElement } from "../shared/plan";
import { invoke } from "../shared/telemetry";
import { StatusChip } from "./StatusChip";

function render() {
  createRoot(rootElement()).render(
    <StrictMode>
      <StatusChip />
    </StrictMode>,
  );
}

// The page renders either way: a settings read that fails is recorded on the
// body for diagnosis, and the overlay stays usable.
invoke("get_settings").then(render, (error: unknown) => {
  markBootFailed(error);
  render();
});
