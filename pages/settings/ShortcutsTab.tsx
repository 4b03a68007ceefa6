// The "shortcuts" tab: the six key bindings, the toolbar-item editor, the
// maximum stroke width and the two resets.
import { Trash } from "@phosphor-icons/react";
import { useMemo, type ReactNode } from "react";
import { DEFAULT_COLORS } from "../shared/pageHelpers";
import type { TranslationKey } from "../shared/pageBridge";
import { fire, IconButton, Section, SectionTitle, SettingsItem, Toggle } from "./controls";
import {
  KEY_BINDING_KEYS,
  MAX_STROKE_WIDTH,
  readSetting,
  type KeyBindingKey,
  type StoredSettings,
} from "../shared/settings";
import type { PageValues, ToolbarItems } from "./pageValues";
import { ButtonRow, ResetButton, SelectRow } from "./rows";
import { ShortcutRecorder, type RecorderLabels } from "./ShortcutRecorder";
import type { TabProps } from "./tabProps";
import {
  COLOR_NAMES,
  itemEnabled,
  itemShortcut,
  SECTIONS,
  TOOL_ITEMS,
  type ShortcutSection,
} from "./toolbarItems";

export type { ShortcutSection };

// The rows, in the order shown (not the stored order).
const BINDING_TEXTS: Readonly<
  Record<KeyBindingKey, { title: TranslationKey; description: TranslationKey }>
> = {
  key_binding_show_hide_app: {
    title: "settings.showHideApp",
    description: "settings.showHideApp.desc",
  },
  key_binding_show_hide_toolbar: {
    title: "settings.showHideToolbar",
    description: "settings.showHideToolbar.desc",
  },
  key_binding_toggle_toolbar_orientation: {
    title: "settings.toggleToolbarOrientation",
    description: "settings.toggleToolbarOrientation.desc",
  },
  key_binding_show_hide_whiteboard: {
    title: "settings.showHideWhiteboard",
    description: "settings.showHideWhiteboard.desc",
  },
  key_binding_show_hide_drawings: {
    title: "settings.showHideDrawings",
    description: "settings.showHideDrawings.desc",
  },
  key_binding_clear_desk: { title: "settings.clearDesk", description: "settings.clearDesk.desc" },
};

const BINDING_ROWS = Object.keys(BINDING_TEXTS) as readonly KeyBindingKey[];

const STROKE_WIDTH_CHOICES = [72, 100, 150, 200];

// The native side's own error texts are English too.
const RESET_FAILED = "Reset failed";

const RAINBOW = "conic-gradient(red, yellow, lime, aqua, blue, magenta, red)";

function numberOr(value: unknown, fallback: number): number {
  return typeof value === "number" && Number.isFinite(value) && value !== 0 ? value : fallback;
}

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

interface ShortcutsTabProps extends TabProps {
  section: ShortcutSection;
  setSection: (section: ShortcutSection) => void;
}

export function ShortcutsTab(props: ShortcutsTabProps) {
  const { t, values, update, configuration, showToast, isMac, section, setSection } = props;
  const api = window.electronAPI;
  const labels: RecorderLabels = useMemo(
    () => ({
      idle: t("settings.shortcut.idle"),
      recording: t("settings.shortcut.recording"),
      helper: t("settings.shortcut.helper"),
      unavailable: t("settings.shortcut.unavailable"),
    }),
    [t],
  );

  // Functional: an accepted text arrives after a wait, during which other
  // rows may have changed.
  const setBinding = (key: KeyBindingKey, accelerator: string) => {
    update((current) => ({
      shortcuts: { ...current.shortcuts, [key]: { ...current.shortcuts[key], accelerator } },
    }));
  };

  const applyItemsAnswer = (answer: unknown) => {
    if (isObject(answer) && isObject(answer.toolbarItems)) {
      update({ toolbar_items: answer.toolbarItems as PageValues["toolbar_items"] });
    }
  };
  const setToolbarItem = (key: string, config: Record<string, unknown>) => {
    api.setToolbarItem(key, config).then(applyItemsAnswer, () => undefined);
  };

  const min = numberOr(configuration.max_stroke_width_min, MAX_STROKE_WIDTH.min);
  const max = numberOr(configuration.max_stroke_width_max, MAX_STROKE_WIDTH.max);
  const choices = STROKE_WIDTH_CHOICES.filter((width) => width >= min && width <= max);

  const resetColors = () => {
    api.resetCustomColors().then(
      (answer) => {
        if (isObject(answer) && answer.success === true) {
          showToast(t("settings.toast.resetColorsSuccess"));
        }
      },
      () => undefined,
    );
  };

  // Success is shown only when both resets happened.
  const resetAll = async () => {
    try {
      const answer = await api.resetShortcutsTab();
      if (!isObject(answer) || answer.success !== true) {
        showToast(RESET_FAILED, "error");
        return;
      }
      // The answer carries the stored settings after the reset.
      const stored: StoredSettings = answer;
      update((current) => {
        const shortcuts = { ...current.shortcuts };
        for (const key of KEY_BINDING_KEYS) {
          shortcuts[key] = { ...shortcuts[key], accelerator: readSetting(stored, key) };
        }
        return { shortcuts, toolbar_items: readSetting(stored, "toolbar_items") };
      });
      await api.resetCustomColors();
      showToast(t("settings.toast.resetAllSuccess"));
    } catch (reason) {
      showToast(String(reason), "error");
    }
  };

  const sectionLabel =
    SECTIONS.find((entry) => entry.name === section)?.label ?? "settings.toolsSection";

  return (
    <div className="settings-tab-content">
      <SectionTitle>{t("settings.globalShortcut")}</SectionTitle>
      <Section>
        {BINDING_ROWS.map((key, index) => {
          const record = values.shortcuts[key];
          const showReset = record.init !== "" && record.init !== record.accelerator;
          const showRemove =
            (record.accelerator !== "" || record.init !== "") && record.accelerator !== "[NULL]";
          return (
            <SettingsItem
              key={key}
              className={index === BINDING_ROWS.length - 1 ? "settings-item--last" : undefined}
              title={t(BINDING_TEXTS[key].title)}
              description={t(BINDING_TEXTS[key].description)}
              meta={index === 0 ? t("settings.globalShortcut") : undefined}
            >
              {showReset && (
                <ResetButton
                  title={t("settings.resetToDefault")}
                  onClick={() => {
                    setBinding(key, record.init);
                    fire(() => api.setShortcut(key, null));
                  }}
                />
              )}
              {showRemove && (
                <IconButton
                  title={t("settings.removeShortcut")}
                  onClick={() => {
                    setBinding(key, "[NULL]");
                    fire(() => api.setShortcut(key, "[NULL]"));
                  }}
                >
                  <Trash size={15} />
                </IconButton>
              )}
              <ShortcutRecorder
                accelerator={record.accelerator}
                labels={labels}
                isMac={isMac}
                check={async (text) => (await api.canRegisterShortcut(text)) === true}
                change={(text) => {
                  setBinding(key, text);
                  fire(() => api.setShortcut(key, text));
                }}
              />
            </SettingsItem>
          );
        })}
      </Section>

      <SectionTitle>{t("settings.keyboardShortcuts")}</SectionTitle>
      <div className="settings-shortcut-section-picker">
        {SECTIONS.map((entry) => (
          <button
            key={entry.name}
            type="button"
            className={entry.name === section ? "settings-chip active" : "settings-chip"}
            aria-pressed={entry.name === section}
            onClick={() => setSection(entry.name)}
          >
            {t(entry.label)}
          </button>
        ))}
      </div>
      <SectionTitle>{t(sectionLabel)}</SectionTitle>
      <Section>
        {section === "tools" &&
          TOOL_ITEMS.map((tool) => {
            const Glyph = tool.picture;
            return (
              <ToolbarItemRow
                key={tool.key}
                itemKey={tool.key}
                name={t(tool.name)}
                picture={
                  <span className="toolbar-item-icon">
                    <Glyph size={16} />
                  </span>
                }
                {...{ t, labels, isMac, items: values.toolbar_items, setToolbarItem }}
              />
            );
          })}
        {section === "colors" &&
          COLOR_NAMES.map((name, index) => (
            <ToolbarItemRow
              key={index}
              itemKey={`color_${index}`}
              name={index === 0 ? t("tool.rainbow") : name}
              picture={
                <span
                  className="toolbar-item-color"
                  style={{
                    background: index === 0 ? RAINBOW : (DEFAULT_COLORS[index]?.color ?? "#888"),
                  }}
                />
              }
              {...{ t, labels, isMac, items: values.toolbar_items, setToolbarItem }}
            />
          ))}
        {section === "strokes" && (
          <ToolbarItemRow
            itemKey="stroke_slider"
            name={t("settings.strokesSection")}
            picture={<span className="toolbar-item-stroke toolbar-item-stroke--medium" />}
            {...{ t, labels, isMac, items: values.toolbar_items, setToolbarItem }}
          />
        )}
      </Section>

      <SectionTitle>{t("settings.maxStrokeWidth")}</SectionTitle>
      <Section>
        <SelectRow
          className="settings-item--last"
          title={t("settings.maxStrokeWidth.title")}
          description={t("settings.maxStrokeWidth.desc", { min, max })}
          value={String(values.max_stroke_width)}
          options={choices.map((width) => ({ value: String(width), label: `${width}px` }))}
          onChange={(value) => {
            const width = Number.parseInt(value, 10);
            update({ max_stroke_width: width });
            fire(() => api.setMaxStrokeWidth(width));
          }}
        />
      </Section>

      <SectionTitle>{t("settings.resetToDefaults")}</SectionTitle>
      <Section>
        <ButtonRow
          title={t("settings.resetColors")}
          description={t("settings.resetColors.desc")}
          button={t("settings.resetColors.button")}
          onClick={resetColors}
        />
        <ButtonRow
          className="settings-item--last"
          title={t("settings.resetToDefaults")}
          description={t("settings.resetShortcutsAndColors.desc")}
          button={t("settings.resetAll")}
          onClick={() => void resetAll()}
        />
      </Section>
    </div>
  );
}

interface ToolbarItemRowProps {
  itemKey: string;
  name: string;
  picture: ReactNode;
  items: ToolbarItems;
  t: TabProps["t"];
  labels: RecorderLabels;
  isMac: boolean;
  setToolbarItem: (key: string, config: Record<string, unknown>) => void;
}

function ToolbarItemRow({
  itemKey,
  name,
  picture,
  items,
  t,
  labels,
  isMac,
  setToolbarItem,
}: ToolbarItemRowProps) {
  const enabled = itemEnabled(items, itemKey);
  return (
    <div
      className={
        enabled ? "settings-item toolbar-item" : "settings-item toolbar-item toolbar-item--disabled"
      }
    >
      <div className="toolbar-item-header">
        {picture}
        <span className="toolbar-item-name">{name}</span>
      </div>
      <div className="settings-item-control">
        <ShortcutRecorder
          compact
          accelerator={itemShortcut(items, itemKey)}
          labels={labels}
          isMac={isMac}
          check={() => true}
          change={(text) => setToolbarItem(itemKey, { shortcut: text })}
        />
        <Toggle
          small
          label={name}
          title={t(enabled ? "settings.enabled" : "settings.disabled")}
          on={enabled}
          onToggle={() => setToolbarItem(itemKey, { enabled: !enabled })}
        />
      </div>
    </div>
  );
}
