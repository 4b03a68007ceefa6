// The card that tells of a newer version and offers its download page.
import type { Translator } from "../../shared/pageBridge";
import type { UpdateNotice as Notice } from "../engine";

export interface UpdateNoticeProps {
  notice: Notice;
  t: Translator;
  onDownload(): void;
  onClose(): void;
}

export function UpdateNotice({ notice, t, onDownload, onClose }: UpdateNoticeProps) {
  return (
    <div className="update-notice" role="dialog" aria-labelledby="update-notice-title">
      <div className="update-notice__row">
        <div className="update-notice__badge" aria-hidden="true">
          ↑
        </div>
        <div>
          <div id="update-notice-title" className="update-notice__title">
            {t("update.available.title")}
          </div>
          <div className="update-notice__message">
            {t("update.available.message", {
              latest: String(notice.latestVersion ?? ""),
              current: String(notice.currentVersion ?? ""),
            })}
          </div>
        </div>
      </div>
      <div className="update-notice__actions">
        <button type="button" className="update-notice__close" onClick={onClose}>
          {t("update.available.close")}
        </button>
        <button type="button" className="update-notice__action" onClick={onDownload}>
          {t("update.available.action")}
        </button>
      </div>
    </div>
  );
}
