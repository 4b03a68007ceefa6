// The "appearance" tab: interface options and the application options.
import { FolderOpen } from "@phosphor-icons/react";
import type { Dispatch, SetStateAction } from "react";
import { humanizeKeyPart } from "../shared/pageHelpers";
import { LANGUAGE_OPTIONS, type LanguageSetting, type TranslationKey } from "../shared/pageBridge";
import {
  APP_SCALE_STEPS,
  nearestAppScale,
  THEMES,
  TOOLBAR_ORIENTATIONS,
  type Theme,
} from "../shared/settings";
import { fire, IconButton, Section, SectionTitle, SettingsItem } from "./controls";
import { pageValuesFrom, themeToolbarColor, type PageValues } from "./pageValues";
import { ButtonRow, ChoiceCards, ColorInput, ResetButton, SelectRow, ToggleRow } from "./rows";
import type { TabProps } from "./tabProps";

// "fluent-light" is labelled by "settings.theme.fluentLight".
type CamelCase<S extends string> = S extends `${infer Head}-${infer Tail}`
  ? `${Head}${Capitalize<CamelCase<Tail>>}`
  : S;
type ThemeLabel = `settings.theme.${CamelCase<Theme>}`;

function themeLabel(theme: Theme): ThemeLabel {
  const name = theme.replace(/-(\w)/g, (_, letter: string) => letter.toUpperCase());
  return `settings.theme.${name}` as ThemeLabel;
}

// Every theme has its label: a new theme without one does not compile.
const THEME_OPTIONS: readonly { value: Theme; label: TranslationKey }[] = THEMES.map((value) => ({
  value,
  label: themeLabel(value),
}));

const ORIENTATIONS: readonly { value: string; label: TranslationKey }[] = TOOLBAR_ORIENTATIONS.map(
  (value) => ({ value, label: `settings.toolbarOrientation.${value}` }),
);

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
  const { t, values, update, store, setValues, configuration, showToast, isMac } = props;
  const api = window.electronAPI;

  const chooseTheme = (theme: string) => {
    if (!values.customToolbarColor) {
      update({ toolbarColor: themeToolbarColor(theme) });
    }
    store("theme", theme);
  };

  const toggleLaunchOnLogin = () => {
    const next = !values.launch_on_login;
    update({ launch_on_login: next });
    // The login service can refuse; the switch then shows what really holds.
    api.setLaunchOnLogin(next).catch(() => {
      setValues((current) =>
        current.launch_on_login === next ? { ...current, launch_on_login: !next } : current,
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
              setValues(pageValuesFrom(settings, configuration));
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
        <SelectRow
          wide
          title={t("settings.language")}
          value={values.language}
          options={LANGUAGE_OPTIONS.map((option) => ({
            value: option.code,
            label: t(option.name),
          }))}
          onChange={(language) => store("language", language as LanguageSetting)}
        />
        <SelectRow
          wide
          title={t("settings.theme")}
          value={values.theme}
          options={THEME_OPTIONS.map((option) => ({
            value: option.value,
            label: t(option.label),
          }))}
          onChange={chooseTheme}
        />
        <SettingsItem
          title={t("settings.toolbarOrientation")}
          description={t("settings.toolbarOrientation.desc")}
          stackControl
        >
          <ChoiceCards
            compact
            label={t("settings.toolbarOrientation")}
            value={values.toolbar_orientation}
            choices={ORIENTATIONS.map((orientation) => ({
              value: orientation.value,
              label: t(orientation.label),
              picture: <OrientationPreview value={orientation.value} />,
            }))}
            onChoose={(orientation) => store("toolbar_orientation", orientation)}
          />
        </SettingsItem>
        <ToggleRow
          title={t("settings.magneticBorder")}
          description={t("settings.magneticBorder.desc")}
          on={values.magnetic_border}
          onToggle={() => store("magnetic_border", !values.magnetic_border)}
        />
        <SettingsItem
          title={t("settings.toolbarColor")}
          description={t("settings.toolbarColor.desc")}
        >
          <ColorInput
            label={t("settings.toolbarColor")}
            value={values.toolbarColor}
            onChange={(color) => {
              update({ toolbarColor: color, customToolbarColor: true });
              fire(() => api.setToolbarBackgroundColor(color));
            }}
          />
          <ResetButton
            title={t("settings.resetToolbarColor")}
            onClick={() => {
              update({ toolbarColor: themeToolbarColor(values.theme), customToolbarColor: false });
              fire(() => api.setToolbarBackgroundColor(null));
            }}
          />
        </SettingsItem>
        <ToggleRow
          title={t("settings.hideDrawingBorder")}
          on={!values.show_drawing_border}
          onToggle={() => store("show_drawing_border", !values.show_drawing_border)}
        />
        <SelectRow
          className="settings-item--last"
          title={t("settings.appScale")}
          description={t("settings.appScale.desc", { cmd: humanizeKeyPart("CmdOrCtrl", isMac) })}
          value={String(values.app_scale)}
          options={APP_SCALE_STEPS.map((step) => ({ value: String(step), label: `${step}%` }))}
          onChange={(value) => store("app_scale", nearestAppScale(Number.parseInt(value, 10)))}
        />
      </Section>

      <SectionTitle>{t("settings.application")}</SectionTitle>
      <Section>
        <ToggleRow
          title={t("settings.launchOnStartup")}
          on={values.launch_on_login}
          onToggle={toggleLaunchOnLogin}
        />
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
        <ButtonRow
          className="settings-item--last"
          title={t("settings.resetToDefaults")}
          button={t("settings.resetAll")}
          onClick={resetAll}
        />
      </Section>
    </div>
  );
}
