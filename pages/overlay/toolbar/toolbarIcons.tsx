// The toolbar's own glyphs, drawn in the current text colour unless said.
import { useId, type ComponentType } from "react";

export type IconWeight = "thin" | "light" | "regular" | "bold" | "fill" | "duotone";
export type IconComponent = ComponentType<{ size?: number | string; weight?: IconWeight }>;

export type ToolbarIconName =
  | "paintBrush"
  | "highlighter"
  | "square"
  | "circle"
  | "text"
  | "eraser"
  | "camera"
  | "gear"
  | "closeCircle"
  | "undo"
  | "redo"
  | "trash"
  | "easel"
  | "check"
  | "chevronDown"
  | "chevronUp"
  | "dragGrip"
  | "paintBucket"
  | "slowPlay"
  | "play"
  | "fastForward"
  | "bold"
  | "italic"
  | "underline"
  | "strikethrough";

export type ToolbarIconSet = Readonly<Record<ToolbarIconName, IconComponent>>;

interface SizeProps {
  size: number;
}

export function RainbowSwatchIcon({ size }: SizeProps) {
  const id = `rainbow-${useId().replace(/:/g, "")}`;
  return (
    <svg width={size} height={size} viewBox="0 0 22 22" aria-hidden="true">
      <defs>
        <linearGradient id={id} x1="0" y1="0" x2="0" y2="1">
          <stop offset="0" stopColor="#FF2549" />
          <stop offset="0.25" stopColor="#FEFE00" />
          <stop offset="0.5" stopColor="#24FE03" />
          <stop offset="0.75" stopColor="#01B5FD" />
          <stop offset="1" stopColor="#F001FD" />
        </linearGradient>
      </defs>
      <circle cx="11" cy="11" r="11" fill={`url(#${id})`} />
    </svg>
  );
}

export function StrokeWidthIcon({ size }: SizeProps) {
  return (
    <svg width={size} height={size} viewBox="0 0 20 20" fill="currentColor" aria-hidden="true">
      <rect x="2" y="4" width="16" height="2" rx="1" opacity="0.5" />
      <rect x="2" y="9" width="16" height="3" rx="1.5" opacity="0.7" />
      <rect x="2" y="15" width="16" height="4" rx="2" />
    </svg>
  );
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

// Six dots in two columns (three rows), or three columns (two rows).
export function GripDots({ label, columns = 2 }: { label: string; columns?: 2 | 3 }) {
  return (
    <span className={`toolbar__grip toolbar__grip--${columns}`} role="img" aria-label={label}>
      {Array.from({ length: 6 }, (_, i) => (
        <i key={i} />
      ))}
    </span>
  );
}
