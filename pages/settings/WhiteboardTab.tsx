// The "whiteboard" tab: the board behind the drawings on the overlay.
import { ArrowCounterClockwise } from "@phosphor-icons/react";
import { keyCombo } from "../shared/plan";
import type { TranslationKey } from "../shared/telemetry";
import {
  fire,
  IconButton,
  Section,
  SectionTitle,
  SelectBar,
  SettingsItem,
  Toggle,
} from "./controls";
import { whiteboardBackgroundDefault, whiteboardPatternDefault } from "./pageValues";
import type { TabProps } from "./tabProps";

const PRESETS: readonly { color: string; label: TranslationKey }[] = [
  { color: "#f5faff", label: "settings.whiteboardPreset.current" },
  { color: "#111111", label: "settings.whiteboardPreset.black" },
  { color: "#355e3b", label: "settings.whiteboardPreset.green" },
];

const PATTERN_STYLES: readonly { value: string; label: TranslationKey }[] = [
  { value: "cross", label: "settings.whiteboardPattern.cross" },
  { value: "grid", label: "settings.whiteboardPattern.grid" },
  { value: "ruled", label: "settings.whiteboardPattern.ruled" },
  { value: "none", label: "settings.whiteboardPattern.none" },
];

const BOARD_STYLES: readonly { value: string; label: TranslationKey }[] = [
  { value: "standard", label: "settings.whiteboardStyle.standard" },
  { value: "chalkboard", label: "settings.whiteboardStyle.chalkboard" },
];

function BoardPreview({ style }: { style: string }) {
  if (style === "chalkboard") {
    return (
      <div className="settings-board-preview settings-board-preview--chalkboard" aria-hidden="true">
        <div className="chalk-surface">
          <span className="chalk chalk--white" />
          <span className="chalk chalk--yellow" />
          <span className="chalk chalk--blue" />
        </div>
      </div>
    );
  }
  return (
    <div className="settings-board-preview settings-board-preview--standard" aria-hidden="true" />
  );
}

export function WhiteboardTab({ t, values, update, configuration }: TabProps) {
  const api = window.electronAPI;
  const chalkboard = values.whiteboardStyle === "chalkboard";
  const whiteboardShortcut = values.shortcuts.key_binding_show_hide_whiteboard.accelerator;
  const shortcutNote =
    whiteboardShortcut !== "" && whiteboardShortcut !== "[NULL]"
      ? ` (${keyCombo(whiteboardShortcut.split("+"))})`
      : "";

  const setBackground = (color: string) => {
    update({ whiteboardBackgroundColor: color });
    fire(() => api.setWhiteboardBackgroundColor(color));
  };
  const setPattern = (color: string) => {
    update({ whiteboardPatternColor: color });
    fire(() => api.setWhiteboardPatternColor(color));
  };

  return (
    <div className="settings-tab-content">
      <SectionTitle>{t("settings.whiteboardSection")}</SectionTitle>
      <Section>
        <SettingsItem
          title={t("settings.showWhiteboard")}
          description={t("settings.showWhiteboard.desc") + shortcutNote}
        >
          <Toggle
            label={t("settings.showWhiteboard")}
            on={values.showWhiteboard}
            onToggle={() => {
              const next = !values.showWhiteboard;
              update({ showWhiteboard: next });
              fire(() => api.setShowWhiteboard(next));
            }}
          />
        </SettingsItem>
        <SettingsItem
          className={chalkboard ? "settings-item--last" : "settings-item--grouped"}
          title={t("settings.whiteboardStyle")}
          description={t("settings.whiteboardStyle.desc")}
        >
          <div
            className="settings-board-style-group"
            role="radiogroup"
            aria-label={t("settings.whiteboardStyle")}
          >
            {BOARD_STYLES.map((board) => (
              <button
                key={board.value}
                type="button"
                role="radio"
                aria-checked={values.whiteboardStyle === board.value}
                className={
                  values.whiteboardStyle === board.value
                    ? "settings-board-style-card active"
                    : "settings-board-style-card"
                }
                onClick={() => {
                  update({ whiteboardStyle: board.value });
                  fire(() => api.setWhiteboardStyle(board.value));
                }}
              >
                <BoardPreview style={board.value} />
                <span className="settings-board-style-label">{t(board.label)}</span>
              </button>
            ))}
          </div>
        </SettingsItem>
        {!chalkboard && (
          <>
            <SettingsItem
              className="settings-item--grouped"
              title={t("settings.whiteboardColor")}
              description={t("settings.whiteboardColor.desc")}
              stackControl
            >
              <div className="settings-color-row">
                <input
                  type="color"
                  className="settings-color-input"
                  aria-label={t("settings.whiteboardColor")}
                  value={values.whiteboardBackgroundColor}
                  onChange={(event) => setBackground(event.target.value)}
                />
                <IconButton
                  title={t("settings.resetWhiteboardColor")}
                  onClick={() => setBackground(whiteboardBackgroundDefault(configuration))}
                >
                  <ArrowCounterClockwise size={15} />
                </IconButton>
              </div>
              <div className="settings-preset-group">
                {PRESETS.map((preset) => (
                  <button
                    key={preset.color}
                    type="button"
                    aria-pressed={values.whiteboardBackgroundColor === preset.color}
                    className={
                      values.whiteboardBackgroundColor === preset.color
                        ? "settings-preset active"
                        : "settings-preset"
                    }
                    onClick={() => setBackground(preset.color)}
                  >
                    <span className="settings-preset-swatch" style={{ background: preset.color }} />
                    {t(preset.label)}
                  </button>
                ))}
              </div>
            </SettingsItem>
            <SettingsItem
              className="settings-item--grouped"
              title={t("settings.whiteboardPatternColor")}
              description={t("settings.whiteboardPatternColor.desc")}
            >
              <input
                type="color"
                className="settings-color-input"
                aria-label={t("settings.whiteboardPatternColor")}
                value={values.whiteboardPatternColor}
                onChange={(event) => setPattern(event.target.value)}
              />
              <IconButton
                title={t("settings.resetWhiteboardPatternColor")}
                onClick={() => setPattern(whiteboardPatternDefault(configuration))}
              >
                <ArrowCounterClockwise size={15} />
              </IconButton>
            </SettingsItem>
            <SettingsItem
              className="settings-item--last"
              title={t("settings.whiteboardPatternStyle")}
              description={t("settings.whiteboardPatternStyle.desc")}
            >
              <SelectBar
                wide
                label={t("settings.whiteboardPatternStyle")}
                value={values.whiteboardPatternStyle}
                options={PATTERN_STYLES.map((style) => ({
                  value: style.value,
                  label: t(style.label),
                }))}
                onChange={(style) => {
                  update({ whiteboardPatternStyle: style });
                  fire(() => api.setWhiteboardPatternStyle(style));
                }}
              />
            </SettingsItem>
          </>
        )}
      </Section>
    </div>
  );
}
