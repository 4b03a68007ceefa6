// The rows the tabs repeat: a switch row, a selector row, a row with one text
// button, a colour input, the reset-to-default icon button and a group of
// picture cards of which one is chosen.
import { ArrowCounterClockwise } from "@phosphor-icons/react";
import type { ReactNode } from "react";
import { IconButton, SelectBar, SettingsItem, Toggle } from "./controls";

interface RowFrame {
  // The row's title doubles as its control's accessible name.
  title: string;
  description?: ReactNode;
  className?: string;
}

interface ToggleRowProps extends RowFrame {
  on: boolean;
  onToggle: () => void;
}

export function ToggleRow({ title, description, className, on, onToggle }: ToggleRowProps) {
  return (
    <SettingsItem className={className} title={title} description={description}>
      <Toggle label={title} on={on} onToggle={onToggle} />
    </SettingsItem>
  );
}

interface SelectRowProps extends RowFrame {
  value: string;
  options: readonly { value: string; label: string }[];
  onChange: (value: string) => void;
  wide?: boolean;
}

export function SelectRow({
  title,
  description,
  className,
  value,
  options,
  onChange,
  wide,
}: SelectRowProps) {
  return (
    <SettingsItem className={className} title={title} description={description}>
      <SelectBar wide={wide} label={title} value={value} options={options} onChange={onChange} />
    </SettingsItem>
  );
}

interface ButtonRowProps extends RowFrame {
  button: ReactNode;
  onClick: () => void;
}

export function ButtonRow({ title, description, className, button, onClick }: ButtonRowProps) {
  return (
    <SettingsItem className={className} title={title} description={description}>
      <button type="button" className="button" onClick={onClick}>
        {button}
      </button>
    </SettingsItem>
  );
}

interface ColorInputProps {
  label: string;
  value: string;
  onChange: (color: string) => void;
}

export function ColorInput({ label, value, onChange }: ColorInputProps) {
  return (
    <input
      type="color"
      className="settings-color-input"
      aria-label={label}
      value={value}
      onChange={(event) => onChange(event.target.value)}
    />
  );
}

export function ResetButton({ title, onClick }: { title: string; onClick: () => void }) {
  return (
    <IconButton title={title} onClick={onClick}>
      <ArrowCounterClockwise size={15} />
    </IconButton>
  );
}

interface ChoiceCardsProps {
  label: string;
  value: string;
  choices: readonly { value: string; label: string; picture: ReactNode }[];
  onChoose: (value: string) => void;
  compact?: boolean;
}

export function ChoiceCards({ label, value, choices, onChoose, compact }: ChoiceCardsProps) {
  return (
    <div className="settings-board-style-group" role="radiogroup" aria-label={label}>
      {choices.map((choice) => (
        <button
          key={choice.value}
          type="button"
          role="radio"
          aria-checked={value === choice.value}
          className={[
            "settings-board-style-card",
            compact && "settings-board-style-card--compact",
            value === choice.value && "active",
          ]
            .filter(Boolean)
            .join(" ")}
          onClick={() => onChoose(choice.value)}
        >
          {choice.picture}
          <span className="settings-board-style-label">{choice.label}</span>
        </button>
      ))}
    </div>
  );
}
