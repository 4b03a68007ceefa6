// A small marker that the overlay page is alive, drawn over a transparent page.
import { useEffect } from "react";
import { markBooted } from "../shared/plan";

export function StatusChip() {
  useEffect(() => {
    markBooted("app");
  }, []);
  return <div className="status-chip">Vellumio</div>;
}
