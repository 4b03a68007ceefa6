// The application's mark: a rounded purple square holding two tilted cards, a
// drawn curve and a stylus.
import { useId } from "react";

export function Logo({ size, className }: { size: number; className?: string }) {
  const gradient = useId();
  return (
    <svg
      className={className}
      width={size}
      height={size}
      viewBox="0 0 1024 1024"
      role="img"
      aria-label="Vellumio"
    >
      <title>Vellumio</title>
      <defs>
        <linearGradient id={gradient} x1="0" y1="0" x2="1" y2="1">
          <stop offset="0" stopColor="#9020FB" />
          <stop offset="0.55" stopColor="#5E17E6" />
          <stop offset="1" stopColor="#2611B9" />
        </linearGradient>
      </defs>
      <rect width="1024" height="1024" rx="230" fill={`url(#${gradient})`} />
      <rect
        x="250"
        y="230"
        width="430"
        height="560"
        rx="48"
        fill="#a78bfa"
        opacity="0.45"
        transform="rotate(-12 465 510)"
      />
      <rect
        x="330"
        y="250"
        width="430"
        height="560"
        rx="48"
        fill="#c4b5fd"
        opacity="0.55"
        transform="rotate(8 545 530)"
      />
      <path
        d="M300 700 C 380 560, 470 760, 560 600 S 700 420, 760 470"
        fill="none"
        stroke="#ffffff"
        strokeWidth="44"
        strokeLinecap="round"
      />
      <path d="M700 300 L 800 200 L 850 250 L 750 350 Z" fill="#ffffff" />
      <path d="M700 300 L 750 350 L 680 372 Z" fill="#ffffff" />
    </svg>
  );
}
