// The card that says changes are not being saved: the settings file was made
// too large by hand, so the native side refuses to write it.
import type { Translator } from "../../shared/pageBridge";
import { NoticeCard } from "./NoticeCard";

export interface SaveRefusedNoticeProps {
  error: string;
  t: Translator;
  onClose(): void;
}

export function SaveRefusedNotice({ error, t, onClose }: SaveRefusedNoticeProps) {
  return (
    <NoticeCard
      role="alertdialog"
      titleId="save-refused-title"
      badge="!"
      title={t("settings.notSaved.title")}
      actions={
        <button type="button" className="update-notice__close" onClick={onClose}>
          {t("update.available.close")}
        </button>
      }
    >
      <div className="update-notice__message">{t("settings.notSaved.message")}</div>
      <div className="update-notice__message" dir="ltr">
        {error}
      </div>
    </NoticeCard>
  );
}
