// The "appearance" tab: interface options and the application options.
import { ArrowCounterClockwise, FolderOpen } from "@phosphor-icons/react";
import type { Dispatch, SetStateAction } from "react";
import { humanizeKeyPart } from "../shared/plan";
import { LANGUAGE_OPTIONS, type LanguageSetting, type TranslationKey } from "../shared/telemetry";
import {
  fire,
  IconButton,
  Section,
  SectionTitle,
  SelectBar,
  SettingsItem,
  Toggle,
} from "./controls";
import {
  APP_SCALE_STEPS,
  nearestAppScale,
  pageValuesFrom,
  themeToolbarColor,
  type PageValues,
  type SettingsRecord,
} from "./pageValues";
import type { TabProps } from "./tabProps";

const THEME_OPTIONS: readonly { value: string; label: TranslationKey }[] = [
  { value: "dark", label: "settings.theme.dark" },
  { value: "light", label: "settings.theme.light" },
  { value: "brutalism", label: "settings.theme.brutalism" },
  { value: "fluent-light", label: "settings.theme.fluentLight" },
  { value: "fluent-dark", label: "settings.theme.fluentDark" },
];

const ORIENTATIONS: readonly { value: string; label: TranslationKey }[] = [
  { value: "horizontal", label: "settings.toolbarOrientation.horizontal" },
  { value: "vertical", label: "settings.toolbarOrientation.vertical" },
  { value: "panel", label: "settings.toolbarOrientation.panel" },
  { value: "wheel", label: "settings.toolbarOrientation.wheel" },
];

function OrientationPreview({ value }: { value: string }) {
  const tools = value === "panel" ? 6 : 4;
  return (
    <div
      className={`settings-orientation-preview settings-orientation-preview--${value}`}
      aria-hidden="true"
    >
      <div className="mini-toolbar">
        <div className="mini-dots">
          <span className="mini-dot" />
          <span className="mini-dot" />
          <span className="mini-dot" />
        </div>
        <div className="mini-tools">
          {Array.from({ length: tools }, (_, i) => (
            <span key={i} className="mini-tool" />
          ))}
        </div>
      </div>
    </div>
  );
}

interface AppearanceTabProps extends TabProps {
  setValues: Dispatch<SetStateAction<PageValues>>;
  screenshotFolder: string;
  setScreenshotFolder: (folder: string) => void;
}

export function AppearanceTab(props: AppearanceTabProps) {
  const { t, values, update, setValues, configuration, showToast, isMac } = props;
  const api = window.electronAPI;

  const chooseTheme = (theme: string) => {
    update(
      values.customToolbarColor ? { theme } : { theme, toolbarColor: themeToolbarColor(theme) },
    );
    fire(() => api.setTheme(theme));
  };

  const toggleLaunchOnLogin = () => {
    const next = !values.launchOnLogin;
    update({ launchOnLogin: next });
    // The login service can refuse; the switch then shows what really holds.
    api.setLaunchOnLogin(next).catch(() => {
      setValues((current) =>
        current.launchOnLogin === next ? { ...current, launchOnLogin: !next } : current,
      );
    });
  };

  const changeScreenshotFolder = () => {
    api.setScreenshotFolder().then(
      (folder) => {
        if (typeof folder === "string" && folder !== "") {
          props.setScreenshotFolder(folder);
        }
      },
      () => undefined,
    );
  };

  // Success is shown only for a reset that happened; then every control
  // shows the stored values again, not only those a refresh carries.
  const resetAll = () => {
    api.resetToOriginals().then(
      () => {
        showToast(t("settings.toast.resetAllSuccess"));
        api.invokeGetSettings().then(
          (settings) => {
            if (typeof settings === "object" && settings !== null) {
              setValues(pageValuesFrom(settings as SettingsRecord, configuration));
            }
          },
          () => undefined,
        );
      },
      (reason: unknown) => {
        showToast(String(reason), "error");
      },
    );
  };

  return (
    <div className="settings-tab-content">
      <SectionTitle>{t("settings.interfaceSection")}</SectionTitle>
      <Section>
        <SettingsItem title={t("settings.language")}>
          <SelectBar
            wide
            label={t("settings.language")}
            value={values.language}
            options={LANGUAGE_OPTIONS.map((option) => ({
              value: option.code,
              label: t(option.name),
            }))}
            onChange={(language) => {
              update({ language: language as LanguageSetting });
              fire(() => api.setLanguage(language));
            }}
          />
        </SettingsItem>
        <SettingsItem title={t("settings.theme")}>
          <SelectBar
            wide
            label={t("settings.theme")}
            value={values.theme}
            options={THEME_OPTIONS.map((option) => ({
              value: option.value,
              label: t(option.label),
            }))}
            onChange={chooseTheme}
          />
        </SettingsItem>
        <SettingsItem
          title={t("settings.toolbarOrientation")}
          description={t("settings.toolbarOrientation.desc")}
          stackControl
        >
          <div
            className="settings-board-style-group"
            role="radiogroup"
            aria-label={t("settings.toolbarOrientation")}
          >
            {ORIENTATIONS.map((orientation) => (
              <button
                key={orientation.value}
                type="button"
                role="radio"
                aria-checked={values.toolbarOrientation === orientation.value}
                className={[
                  "settings-board-style-card",
                  "settings-board-style-card--compact",
                  values.toolbarOrientation === orientation.value && "active",
                ]
                  .filter(Boolean)
                  .join(" ")}
                onClick={() => {
                  update({ toolbarOrientation: orientation.value });
                  fire(() => api.setToolbarOrientation(orientation.value));
                }}
              >
                <OrientationPreview value={orientation.value} />
                <span className="settings-board-style-label">{t(orientation.label)}</span>
              </button>
            ))}
          </div>
        </SettingsItem>
        <SettingsItem
          title={t("settings.magneticBorder")}
          description={t("settings.magneticBorder.desc")}
        >
          <Toggle
            label={t("settings.magneticBorder")}
            on={values.magneticBorder}
            onToggle={() => {
              const next = !values.magneticBorder;
              update({ magneticBorder: next });
              fire(() => api.setMagneticBorder(next));
            }}
          />
        </SettingsItem>
        <SettingsItem
          title={t("settings.toolbarColor")}
          description={t("settings.toolbarColor.desc")}
        >
          <input
            type="color"
            className="settings-color-input"
            aria-label={t("settings.toolbarColor")}
            value={values.toolbarColor}
            onChange={(event) => {
              const color = event.target.value;
              update({ toolbarColor: color, customToolbarColor: true });
              fire(() => api.setToolbarBackgroundColor(color));
            }}
          />
          <IconButton
            title={t("settings.resetToolbarColor")}
            onClick={() => {
              update({ toolbarColor: themeToolbarColor(values.theme), customToolbarColor: false });
              fire(() => api.setToolbarBackgroundColor(null));
            }}
          >
            <ArrowCounterClockwise size={15} />
          </IconButton>
        </SettingsItem>
        <SettingsItem title={t("settings.hideDrawingBorder")}>
          <Toggle
            label={t("settings.hideDrawingBorder")}
            on={!values.showDrawingBorder}
            onToggle={() => {
              const next = !values.showDrawingBorder;
              update({ showDrawingBorder: next });
              fire(() => api.setShowDrawingBorder(next));
            }}
          />
        </SettingsItem>
        <SettingsItem
          className="settings-item--last"
          title={t("settings.appScale")}
          description={t("settings.appScale.desc", { cmd: humanizeKeyPart("CmdOrCtrl", isMac) })}
        >
          <SelectBar
            label={t("settings.appScale")}
            value={String(values.appScale)}
            options={APP_SCALE_STEPS.map((step) => ({ value: String(step), label: `${step}%` }))}
            onChange={(value) => {
              const scale = nearestAppScale(Number.parseInt(value, 10));
              update({ appScale: scale });
              fire(() => api.setAppScale(scale));
            }}
          />
        </SettingsItem>
      </Section>

      <SectionTitle>{t("settings.application")}</SectionTitle>
      <Section>
        <SettingsItem title={t("settings.launchOnStartup")}>
          <Toggle
            label={t("settings.launchOnStartup")}
            on={values.launchOnLogin}
            onToggle={toggleLaunchOnLogin}
          />
        </SettingsItem>
        <SettingsItem
          title={t("settings.screenshotFolder")}
          description={
            props.screenshotFolder !== ""
              ? props.screenshotFolder
              : t("settings.screenshotFolder.desc")
          }
        >
          <IconButton
            title={t("settings.screenshotFolder.change")}
            onClick={changeScreenshotFolder}
          >
            <FolderOpen size={15} />
          </IconButton>
        </SettingsItem>
        <SettingsItem className="settings-item--last" title={t("settings.resetToDefaults")}>
          <button type="button" className="button" onClick={resetAll}>
            {t("settings.resetAll")}
          </button>
        </SettingsItem>
      </Section>
    </div>
  );
}
