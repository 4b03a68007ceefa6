// The "whiteboard" tab: the board behind the drawings on the overlay.
import { keyCombo } from "../shared/pageHelpers";
import type { TranslationKey } from "../shared/pageBridge";
import { Section, SectionTitle, SettingsItem } from "./controls";
import { SETTINGS_DEFAULTS } from "../shared/settings";
import { whiteboardBackgroundDefault, whiteboardPatternDefault } from "./pageValues";
import { ChoiceCards, ColorInput, ResetButton, SelectRow, ToggleRow } from "./rows";
import type { TabProps } from "./tabProps";

const PRESETS: readonly { color: string; label: TranslationKey }[] = [
  {
    color: SETTINGS_DEFAULTS.whiteboard_background_color,
    label: "settings.whiteboardPreset.current",
  },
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

export function WhiteboardTab({ t, values, store, configuration }: TabProps) {
  const chalkboard = values.whiteboard_style === "chalkboard";
  const whiteboardShortcut = values.shortcuts.key_binding_show_hide_whiteboard.accelerator;
  const shortcutNote =
    whiteboardShortcut !== "" && whiteboardShortcut !== "[NULL]"
      ? ` (${keyCombo(whiteboardShortcut.split("+"))})`
      : "";

  const setBackground = (color: string) => store("whiteboard_background_color", color);
  const setPattern = (color: string) => store("whiteboard_pattern_color", color);

  return (
    <div className="settings-tab-content">
      <SectionTitle>{t("settings.whiteboardSection")}</SectionTitle>
      <Section>
        <ToggleRow
          title={t("settings.showWhiteboard")}
          description={t("settings.showWhiteboard.desc") + shortcutNote}
          on={values.show_whiteboard}
          onToggle={() => store("show_whiteboard", !values.show_whiteboard)}
        />
        <SettingsItem
          className={chalkboard ? "settings-item--last" : "settings-item--grouped"}
          title={t("settings.whiteboardStyle")}
          description={t("settings.whiteboardStyle.desc")}
        >
          <ChoiceCards
            label={t("settings.whiteboardStyle")}
            value={values.whiteboard_style}
            choices={BOARD_STYLES.map((board) => ({
              value: board.value,
              label: t(board.label),
              picture: <BoardPreview style={board.value} />,
            }))}
            onChoose={(style) => store("whiteboard_style", style)}
          />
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
                <ColorInput
                  label={t("settings.whiteboardColor")}
                  value={values.whiteboard_background_color}
                  onChange={setBackground}
                />
                <ResetButton
                  title={t("settings.resetWhiteboardColor")}
                  onClick={() => setBackground(whiteboardBackgroundDefault(configuration))}
                />
              </div>
              <div className="settings-preset-group">
                {PRESETS.map((preset) => (
                  <button
                    key={preset.color}
                    type="button"
                    aria-pressed={values.whiteboard_background_color === preset.color}
                    className={
                      values.whiteboard_background_color === preset.color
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
              <ColorInput
                label={t("settings.whiteboardPatternColor")}
                value={values.whiteboard_pattern_color}
                onChange={setPattern}
              />
              <ResetButton
                title={t("settings.resetWhiteboardPatternColor")}
                onClick={() => setPattern(whiteboardPatternDefault(configuration))}
              />
            </SettingsItem>
            <SelectRow
              wide
              className="settings-item--last"
              title={t("settings.whiteboardPatternStyle")}
              description={t("settings.whiteboardPatternStyle.desc")}
              value={values.whiteboard_pattern_style}
              options={PATTERN_STYLES.map((style) => ({
                value: style.value,
                label: t(style.label),
              }))}
              onChange={(style) => store("whiteboard_pattern_style", style)}
            />
          </>
        )}
      </Section>
    </div>
  );
}
