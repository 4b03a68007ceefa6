// The glyphs of the select pointer, line, arrow and laser tools, drawn the
// same by the overlay's toolbar and the settings page's toolbar-item editor.
// All draw in the current text colour.

interface SizeProps {
  size: number;
}

export function SelectPointerIcon({ size }: SizeProps) {
  return (
    <svg width={size} height={(size * 21) / 16} viewBox="0 0 16 21" aria-hidden="true">
      <path
        d="M1.5 1.2v16.4l4.1-3.9 2.7 6.1 2.9-1.3-2.7-6h5.7z"
        fill="currentColor"
        stroke="currentColor"
        strokeWidth="1"
        strokeLinejoin="round"
      />
    </svg>
  );
}

export function LineIcon({ size }: SizeProps) {
  return (
    <svg width={size} height={size} viewBox="0 0 24 24" fill="none" aria-hidden="true">
      <path
        d="M4 20L20 4"
        stroke="currentColor"
        strokeWidth="2"
        strokeLinecap="round"
        strokeLinejoin="round"
      />
    </svg>
  );
}

export function ArrowToolIcon({ size }: SizeProps) {
  return (
    <svg width={size} height={(size * 30) / 31} viewBox="0 0 31 30" aria-hidden="true">
      <path
        d="M28.2 1.6a1.6 1.6 0 0 1 1.2 2.7L8.6 25.1H17a1.6 1.6 0 1 1 0 3.2H4.8a1.6 1.6 0 0 1-1.6-1.6V14.5a1.6 1.6 0 1 1 3.2 0v8.4L27.1 2.1c.3-.3.7-.5 1.1-.5z"
        fill="currentColor"
      />
    </svg>
  );
}

export function LaserIcon({ size }: SizeProps) {
  return (
    <svg
      width={size}
      height={(size * 99.81) / 122.88}
      viewBox="0 0 122.88 99.81"
      aria-hidden="true"
    >
      <path d="M4 99.8 0 95.5 72.5 29.6l6.6 7.3z" fill="currentColor" />
      <circle cx="86" cy="25" r="11" fill="currentColor" />
      <g stroke="currentColor" strokeWidth="6" strokeLinecap="round">
        <path d="M86 2v6M86 42v6M103 25h7M62 25h7" />
        <path d="M101 10l5-5M101 40l5 5M71 10l-5-5" />
        <path d="M114 14l6-3M114 36l6 3" />
      </g>
    </svg>
  );
}
