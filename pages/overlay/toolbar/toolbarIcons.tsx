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
