// The card that says changes are not being saved: the settings file was made
// too large by hand, so the native side refuses to write it.
import type { Translator } from "../../shared/pageBridge";

export interface SaveRefusedNoticeProps {
  error: string;
  t: Translator;
  onClose(): void;
}

export function SaveRefusedNotice({ error, t, onClose }: SaveRefusedNoticeProps) {
  return (
    <div className="update-notice" role="alertdialog" aria-labelledby="save-refused-title">
      <div className="update-notice__row">
        <div className="update-notice__badge" aria-hidden="true">
          !
        </div>
        <div>
          <div id="save-refused-title" className="update-notice__title">
            {t("settings.notSaved.title")}
          </div>
          <div className="update-notice__message">{t("settings.notSaved.message")}</div>
          <div className="update-notice__message" dir="ltr">
            {error}
          </div>
        </div>
      </div>
      <div className="update-notice__actions">
        <button type="button" className="update-notice__close" onClick={onClose}>
          {t("update.available.close")}
        </button>
      </div>
    </div>
  );
}
