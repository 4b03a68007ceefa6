// The building blocks every tab draws with: section titles, cards, rows,
// switches, selectors and icon buttons.
import type { ReactNode } from "react";

export function SectionTitle({ children }: { children: ReactNode }) {
  return <div className="settings-title">{children}</div>;
}

export function Section({ children }: { children: ReactNode }) {
  return <div className="settings-section">{children}</div>;
}

interface ItemProps {
  title: ReactNode;
  description?: ReactNode;
  meta?: ReactNode;
  className?: string;
  stackControl?: boolean;
  children?: ReactNode;
}

export function SettingsItem({
  title,
  description,
  meta,
  className,
  stackControl,
  children,
}: ItemProps) {
  return (
    <div className={["settings-item", className].filter(Boolean).join(" ")}>
      <div className="settings-item-info">
        <div className="settings-item-title">
          {title}
          {meta !== undefined && <span className="settings-item-meta">{meta}</span>}
        </div>
        {description !== undefined && (
          <div className="settings-item-description">{description}</div>
        )}
      </div>
      {children !== undefined && (
        <div
          className={
            stackControl
              ? "settings-item-control settings-item-control--stack"
              : "settings-item-control"
          }
        >
          {children}
        </div>
      )}
    </div>
  );
}

interface ToggleProps {
  on: boolean;
  onToggle: () => void;
  label: string;
  small?: boolean;
  title?: string;
}

export function Toggle({ on, onToggle, label, small, title }: ToggleProps) {
  return (
    <button
      type="button"
      role="switch"
      aria-checked={on}
      aria-label={label}
      title={title}
      className={["toggle", small && "toggle--small", on && "active"].filter(Boolean).join(" ")}
      onClick={onToggle}
    >
      <span className="toggle-knob" />
    </button>
  );
}

interface SelectOption {
  value: string;
  label: string;
}

interface SelectBarProps {
  value: string;
  options: readonly SelectOption[];
  onChange: (value: string) => void;
  label: string;
  wide?: boolean;
}

export function SelectBar({ value, options, onChange, label, wide }: SelectBarProps) {
  const known = options.some((option) => option.value === value);
  return (
    <div className={wide ? "selectbar-container selectbar-container--wide" : "selectbar-container"}>
      <select
        className="selectbar"
        aria-label={label}
        value={value}
        onChange={(event) => onChange(event.target.value)}
      >
        {/* A stored value outside the list still shows as the value. */}
        {!known && (
          <option value={value} hidden>
            {value}
          </option>
        )}
        {options.map((option) => (
          <option key={option.value} value={option.value}>
            {option.label}
          </option>
        ))}
      </select>
      <svg className="selectbar-arrow" viewBox="0 0 10 10" aria-hidden="true">
        <path d="M2 3.5 5 6.5 8 3.5" fill="none" stroke="currentColor" strokeWidth="1.5" />
      </svg>
    </div>
  );
}

interface IconButtonProps {
  title: string;
  onClick: () => void;
  children: ReactNode;
  className?: string;
}

export function IconButton({ title, onClick, children, className }: IconButtonProps) {
  return (
    <button
      type="button"
      className={["button", "button--icon", className].filter(Boolean).join(" ")}
      title={title}
      aria-label={title}
      onClick={onClick}
    >
      {children}
    </button>
  );
}

// Commands a control fires without waiting: a failure changes nothing more on
// the page, and must not surface as an unhandled rejection.
export function fire(call: () => Promise<unknown>): void {
  try {
    call().catch(() => undefined);
  } catch {
    // A facade without this method: nothing to send.
  }
}
