// The toolbar-item editor's pictures of the six tools without a shared glyph:
// line drawings on a 24-unit grid, stroked in the text colour.
import type { ReactNode } from "react";

interface SizeProps {
  size: number;
}

function LineDrawing({ size, children }: SizeProps & { children: ReactNode }) {
  return (
    <svg
      width={size}
      height={size}
      viewBox="0 0 24 24"
      fill="none"
      stroke="currentColor"
      strokeWidth="1.8"
      strokeLinecap="round"
      strokeLinejoin="round"
      aria-hidden="true"
    >
      {children}
    </svg>
  );
}

// A pencil leaning to the right: body, sharpened tip and the ferrule line.
export function PenIcon({ size }: SizeProps) {
  return (
    <LineDrawing size={size}>
      <path d="M15.5 4.5l4 4L9 19l-5 1 1-5z" />
      <path d="M13 7l4 4" />
    </LineDrawing>
  );
}

// A marker leaning to the right with a chiselled tip.
export function HighlighterIcon({ size }: SizeProps) {
  return (
    <LineDrawing size={size}>
      <path d="M15 3l6 6-8 8-6-6z" />
      <path d="M7 11l-3 6 3 3 6-3" />
    </LineDrawing>
  );
}

export function RectangleIcon({ size }: SizeProps) {
  return (
    <LineDrawing size={size}>
      <rect x="5" y="7" width="14" height="10" rx="2" />
    </LineDrawing>
  );
}

export function OvalIcon({ size }: SizeProps) {
  return (
    <LineDrawing size={size}>
      <ellipse cx="12" cy="12" rx="7" ry="5.5" />
    </LineDrawing>
  );
}

// A letter T of two strokes.
export function TextIcon({ size }: SizeProps) {
  return (
    <LineDrawing size={size}>
      <path d="M6 5h12" />
      <path d="M12 5v14" />
    </LineDrawing>
  );
}

// A tilted eraser block, the band of its rubber end, and the line it rests on.
export function EraserIcon({ size }: SizeProps) {
  return (
    <LineDrawing size={size}>
      <path d="M8 19l-4-4L14 5l6 6-8 8z" />
      <path d="M9 10l6 6" />
      <path d="M4 19h16" />
    </LineDrawing>
  );
}
