// The settings page's root: its values, the frame (title bar, tabs, toast)
// and the native events that switch tabs or bring changes made elsewhere.
import { X } from "@phosphor-icons/react";
import { useCallback, useEffect, useMemo, useState } from "react";
import { useNativeEvents } from "../shared/pageHelpers";
import { storeSetting, type StoredConfiguration } from "../shared/settings";
import { createTranslator, resolveLanguage, type TranslationKey } from "../shared/pageBridge";
import { AboutTab, IDLE_UPDATE_CHECK, type UpdateCheck } from "./AboutTab";
import { AppearanceTab } from "./AppearanceTab";
import { fire } from "./controls";
import { HelpTab } from "./HelpTab";
import { Logo } from "./Logo";
import {
  applyRefresh,
  normalizeSettingsTab,
  pageValuesFrom,
  type PageValues,
  type TabName,
} from "./pageValues";
import { ShortcutsTab, type ShortcutSection } from "./ShortcutsTab";
import type { TabProps } from "./tabProps";
import { useToast } from "./useToast";
import { WhiteboardTab } from "./WhiteboardTab";

const TABS: readonly { name: TabName; label: TranslationKey }[] = [
  { name: "appearance", label: "settings.appearance" },
  { name: "whiteboard", label: "settings.whiteboardSection" },
  { name: "shortcuts", label: "settings.keyboardShortcuts" },
  { name: "help", label: "settings.tabs.help" },
  { name: "about", label: "settings.tabs.about" },
];

function textOf(value: unknown, fallback: string): string {
  return typeof value === "string" && value !== "" ? value : fallback;
}

export function SettingsPage(configuration: StoredConfiguration) {
  const [activeTab, setActiveTab] = useState<TabName>(() =>
    normalizeSettingsTab(textOf(configuration.initial_settings_tab, "appearance")),
  );
  const [shortcutSection, setShortcutSection] = useState<ShortcutSection>("tools");
  const [values, setValues] = useState<PageValues>(() =>
    pageValuesFrom(configuration, configuration),
  );
  const [version, setVersion] = useState("");
  const [screenshotFolder, setScreenshotFolder] = useState("");
  const [updateCheck, setUpdateCheck] = useState<UpdateCheck>(IDLE_UPDATE_CHECK);
  const [showLicenses, setShowLicenses] = useState(false);
  const { toast, showToast } = useToast();

  const systemLocale = textOf(configuration.systemLocale, "en");
  const language = resolveLanguage(values.language, systemLocale);
  const t = useMemo(() => createTranslator(language), [language]);
  const isMac = window.electronAPI?.isMac === true;

  const update = useCallback<TabProps["update"]>((patch) => {
    setValues((current) => ({
      ...current,
      ...(typeof patch === "function" ? patch(current) : patch),
    }));
  }, []);

  const store = useCallback<TabProps["store"]>(
    (key, value) => {
      update({ [key]: value });
      fire(() => storeSetting(window.electronAPI, key, value));
    },
    [update],
  );

  useEffect(() => {
    let live = true;
    Promise.all([window.electronAPI.getVersion(), window.electronAPI.getScreenshotFolder()]).then(
      ([versionText, folder]) => {
        if (!live) return;
        setVersion(typeof versionText === "string" ? versionText : "");
        setScreenshotFolder(typeof folder === "string" ? folder : "");
      },
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, []);

  useNativeEvents(() => ({
    onNavigateTab: (tab) => {
      if (typeof tab === "string" && tab !== "") {
        setActiveTab(normalizeSettingsTab(tab));
      }
    },
    onRefreshSettings: (payload) => {
      if (payload !== undefined && payload !== null) {
        setValues((current) => applyRefresh(current, payload));
      }
    },
  }));

  const tabProps: TabProps = { t, values, update, store, configuration, showToast, isMac };

  return (
    <div className={`settings-container theme-${values.theme}`}>
      <div className="settings-titlebar" data-tessel-drag-region="">
        <div className="settings-titlebar-title" data-tessel-drag-region="">
          <Logo size={20} className="settings-logo" />
          <span>Vellumio</span>
        </div>
        <button
          type="button"
          className="settings-titlebar-close"
          title="Close"
          aria-label="Close"
          onClick={() => fire(() => window.electronAPI.closeSettingsWindow())}
        >
          <X size={16} />
        </button>
      </div>
      <div className="settings-tabs" role="tablist">
        {TABS.map((tab) => (
          <button
            key={tab.name}
            type="button"
            role="tab"
            aria-selected={tab.name === activeTab}
            className={tab.name === activeTab ? "settings-tab active" : "settings-tab"}
            onClick={() => setActiveTab(tab.name)}
          >
            {t(tab.label)}
          </button>
        ))}
      </div>
      <div className="settings-content-wrapper" role="tabpanel">
        {activeTab === "appearance" && (
          <AppearanceTab
            {...tabProps}
            setValues={setValues}
            screenshotFolder={screenshotFolder}
            setScreenshotFolder={setScreenshotFolder}
          />
        )}
        {activeTab === "whiteboard" && <WhiteboardTab {...tabProps} />}
        {activeTab === "shortcuts" && (
          <ShortcutsTab {...tabProps} section={shortcutSection} setSection={setShortcutSection} />
        )}
        {activeTab === "help" && <HelpTab {...tabProps} />}
        {activeTab === "about" && (
          <AboutTab
            {...tabProps}
            version={version}
            updateCheck={updateCheck}
            setUpdateCheck={setUpdateCheck}
            showLicenses={showLicenses}
            setShowLicenses={setShowLicenses}
          />
        )}
      </div>
      {toast !== undefined && (
        <div
          key={toast.id}
          className={`settings-toast settings-toast--${toast.kind}`}
          role="status"
        >
          {toast.text}
        </div>
      )}
    </div>
  );
}
