// The standard whiteboard's inline background: a colour and a 16-px pattern.
import type { CSSProperties } from "react";

export function whiteboardBackgroundStyle(
  backgroundColor: string,
  patternColor: string,
  patternStyle: string,
): CSSProperties {
  const base: CSSProperties = { backgroundColor, backgroundSize: "16px 16px" };
  switch (patternStyle) {
    case "grid":
      return {
        ...base,
        backgroundImage: [
          `repeating-linear-gradient(to right, transparent 0 15px, ${patternColor} 15px 16px)`,
          `repeating-linear-gradient(to bottom, transparent 0 15px, ${patternColor} 15px 16px)`,
        ].join(", "),
        backgroundSize: "16px 16px, 16px 16px",
      };
    case "ruled":
      return {
        ...base,
        backgroundImage: `repeating-linear-gradient(to bottom, transparent 0 31px, ${patternColor} 31px 32px)`,
        backgroundSize: "100% 32px",
      };
    case "none":
      return { ...base, backgroundImage: "none" };
    default:
      return {
        ...base,
        backgroundImage: `radial-gradient(circle, ${patternColor} 0.8px, ${backgroundColor} 0.8px)`,
      };
  }
}
