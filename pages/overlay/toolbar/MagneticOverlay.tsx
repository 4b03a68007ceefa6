// While a drag with the magnetic border is under way: the work area's four
// edge zones and where the toolbar will land.
import type { MagneticPreview } from "./useToolbarPlacement";

const ZONES = {
  top: "0,0 100,0 50,50",
  right: "100,0 100,100 50,50",
  bottom: "100,100 0,100 50,50",
  left: "0,100 0,0 50,50",
} as const;

export function MagneticOverlay({ preview }: { preview: MagneticPreview }) {
  const { workArea: area, previewRect: rect, activeEdge } = preview;
  return (
    <div
      className="magnetic-drop-overlay"
      style={{ left: area.left, top: area.top, width: area.width, height: area.height }}
    >
      <svg viewBox="0 0 100 100" preserveAspectRatio="none" aria-hidden="true">
        {Object.entries(ZONES).map(([edge, points]) => (
          <polygon
            key={edge}
            points={points}
            className={`magnetic-drop-overlay__zone${edge === activeEdge ? " is-active" : ""}`}
          />
        ))}
        <line x1="0" y1="0" x2="100" y2="100" className="magnetic-drop-overlay__divider" />
        <line x1="100" y1="0" x2="0" y2="100" className="magnetic-drop-overlay__divider" />
      </svg>
      <div
        className={`magnetic-drop-overlay__preview is-${activeEdge}`}
        style={{
          left: rect.x - area.left,
          top: rect.y - area.top,
          width: rect.width,
          height: rect.height,
        }}
      />
    </div>
  );
}
