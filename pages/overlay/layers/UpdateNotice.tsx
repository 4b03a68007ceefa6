// The card that tells of a newer version and offers its download page.
import type { Translator } from "../../shared/pageBridge";
import type { UpdateNotice as Notice } from "../engine";
import { NoticeCard } from "./NoticeCard";

export interface UpdateNoticeProps {
  notice: Notice;
  t: Translator;
  onDownload(): void;
  onClose(): void;
}

export function UpdateNotice({ notice, t, onDownload, onClose }: UpdateNoticeProps) {
  return (
    <NoticeCard
      role="dialog"
      titleId="update-notice-title"
      badge="↑"
      title={t("update.available.title")}
      actions={
        <>
          <button type="button" className="update-notice__close" onClick={onClose}>
            {t("update.available.close")}
          </button>
          <button type="button" className="update-notice__action" onClick={onDownload}>
            {t("update.available.action")}
          </button>
        </>
      }
    >
      <div className="update-notice__message">
        {t("update.available.message", {
          latest: String(notice.latestVersion ?? ""),
          current: String(notice.currentVersion ?? ""),
        })}
      </div>
    </NoticeCard>
  );
}
