// The "about" tab: name and version, the maker's links, the update check and
// the credits of the works the pages ship.
import {
  ArrowClockwise,
  ArrowRight,
  CaretRight,
  DownloadSimple,
  EnvelopeSimple,
  Globe,
  Scroll,
} from "@phosphor-icons/react";
import type { Dispatch, SetStateAction } from "react";
import { fire } from "./controls";
import { THIRD_PARTY_WORKS } from "../shared/licenses";
import { BUILDS_ON, SUPPORT_EMAIL, WEBSITE_HOST, WEBSITE_ORIGIN } from "./links";
import { Logo } from "./Logo";
import type { TabProps } from "./tabProps";

export interface UpdateCheck {
  status: string;
  currentVersion: string | null;
  latestVersion: string | null;
  downloadUrl: string | null;
}

export const IDLE_UPDATE_CHECK: UpdateCheck = {
  status: "idle",
  currentVersion: null,
  latestVersion: null,
  downloadUrl: null,
};

function textOrNull(value: unknown): string | null {
  return typeof value === "string" && value !== "" ? value : null;
}

// The state an answer of the update check stands for; an answer without a
// status could not say anything.
export function updateCheckFromAnswer(answer: unknown): UpdateCheck {
  const record =
    typeof answer === "object" && answer !== null ? (answer as Record<string, unknown>) : {};
  return {
    status: textOrNull(record.status) ?? "unavailable",
    currentVersion: textOrNull(record.currentVersion),
    latestVersion: textOrNull(record.latestVersion),
    downloadUrl: textOrNull(record.downloadUrl),
  };
}

const LICENSE_NAMES: Readonly<Record<string, string>> = {
  "OFL-1.1": "SIL Open Font License 1.1",
};

interface AboutTabProps extends TabProps {
  version: string;
  updateCheck: UpdateCheck;
  setUpdateCheck: Dispatch<SetStateAction<UpdateCheck>>;
  showLicenses: boolean;
  setShowLicenses: Dispatch<SetStateAction<boolean>>;
}

export function AboutTab(props: AboutTabProps) {
  const { t, version, updateCheck, setUpdateCheck, showLicenses, setShowLicenses } = props;
  const api = window.electronAPI;
  const open = (url: string) => fire(() => api.openExternal(url));
  const checking = updateCheck.status === "checking";
  const licenseName = (spdx: string) =>
    spdx === "MIT"
      ? t("about.mitLicense")
      : Object.hasOwn(LICENSE_NAMES, spdx)
        ? LICENSE_NAMES[spdx]
        : spdx;

  const checkForUpdates = () => {
    setUpdateCheck((current) => ({ ...current, status: "checking" }));
    api.checkForUpdates().then(
      (answer) => setUpdateCheck(updateCheckFromAnswer(answer)),
      () => setUpdateCheck((current) => ({ ...current, status: "unavailable" })),
    );
  };

  let message: { text: string; className?: string } | undefined;
  switch (updateCheck.status) {
    case "checking":
      message = { text: t("update.check.checking") };
      break;
    case "up_to_date":
      message = {
        text: t("update.check.upToDate", { version: updateCheck.currentVersion ?? version }),
        className: "ok",
      };
      break;
    case "update_available":
      message = {
        text: t("update.check.available", { version: updateCheck.latestVersion ?? "" }),
        className: "new",
      };
      break;
    case "unavailable":
      message = { text: t("update.check.unavailable"), className: "error" };
      break;
  }

  return (
    <div className="settings-tab-content about-section">
      <div className="about-header">
        <Logo size={72} className="about-logo" />
        <div className="about-name">Vellumio</div>
        <div className="about-version">v{version}</div>
      </div>

      <div className="about-links">
        <button type="button" className="about-link" onClick={() => open(WEBSITE_ORIGIN)}>
          <Globe size={18} className="about-link-icon" />
          <span className="about-link-text">
            <span className="about-link-label">{t("about.website")}</span>
            <span className="about-link-value">{WEBSITE_HOST}</span>
          </span>
          <ArrowRight size={14} className="about-link-arrow" />
        </button>
        <button
          type="button"
          className="about-link"
          onClick={() => open(`mailto:${SUPPORT_EMAIL}`)}
        >
          <EnvelopeSimple size={18} className="about-link-icon" />
          <span className="about-link-text">
            <span className="about-link-label">{t("about.supportEmail")}</span>
            <span className="about-link-value">{SUPPORT_EMAIL}</span>
          </span>
          <ArrowRight size={14} className="about-link-arrow" />
        </button>
      </div>

      <div className="about-updates">
        <div className="about-updates-info">
          <div className="about-updates-title">{t("update.check.title")}</div>
          {message !== undefined && (
            <div
              className={["about-updates-status", message.className].filter(Boolean).join(" ")}
              role="status"
            >
              {message.text}
            </div>
          )}
        </div>
        <div className="about-updates-actions">
          {updateCheck.status === "update_available" && (
            <button
              type="button"
              className="button button--primary"
              onClick={() => {
                if (updateCheck.downloadUrl !== null && updateCheck.downloadUrl !== "") {
                  open(updateCheck.downloadUrl);
                }
              }}
            >
              <DownloadSimple size={14} />
              {t("update.check.download")}
            </button>
          )}
          <button type="button" className="button" disabled={checking} onClick={checkForUpdates}>
            <ArrowClockwise size={14} className={checking ? "spin" : undefined} />
            {t(checking ? "update.check.checking" : "update.check.check")}
          </button>
        </div>
      </div>

      <div className="about-licenses">
        <button
          type="button"
          className="about-licenses-header"
          aria-expanded={showLicenses}
          onClick={() => setShowLicenses((open) => !open)}
        >
          <Scroll size={16} />
          <span>{t("about.licenses")}</span>
          <CaretRight
            size={14}
            weight="bold"
            className={showLicenses ? "about-chevron open" : "about-chevron"}
          />
        </button>
        {showLicenses && (
          <div className="about-licenses-panel">
            <div className="about-licenses-label">{t("about.thirdPartyLicenses")}</div>
            <div className="about-license-entry about-license-entry--author">
              <span className="about-license-name">{t("about.mitLicense")}</span>
              <span className="about-license-work">{BUILDS_ON.work}</span>
              <button
                type="button"
                className="about-license-author"
                onClick={(event) => {
                  // The link sits inside the panel; opening it leaves the panel open.
                  event.stopPropagation();
                  open(BUILDS_ON.profile);
                }}
              >
                {BUILDS_ON.author}
              </button>
            </div>
            {THIRD_PARTY_WORKS.map((work) => (
              <div key={work.name} className="about-license-entry">
                <span className="about-license-work">
                  {work.name} {work.version}
                </span>
                <span className="about-license-name">{licenseName(work.license)}</span>
                <button
                  type="button"
                  className="about-license-link"
                  onClick={(event) => {
                    event.stopPropagation();
                    open(work.url);
                  }}
                >
                  {work.copyright}
                </button>
              </div>
            ))}
          </div>
        )}
      </div>
    </div>
  );
}
