// Entry of app.html, the overlay page.
import "./overlay.css";
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { markBootFailed, rootElement } from "../shared/plan";
import { invoke } from "../shared/telemetry";
import { StatusChip } from "./StatusChip";

invoke("get_settings").then(
  () => {
    createRoot(rootElement()).render(
      <StrictMode>
        <StatusChip />
      </StrictMode>,
    );
  },
  (error: unknown) => {
    markBootFailed(error);
  },
);
