// The card both notices share (a newer version, changes not saved): a badge,
// a title, messages and a row of buttons, in the notice's look.
import type { ReactNode } from "react";

export interface NoticeCardProps {
  role: "dialog" | "alertdialog";
  titleId: string;
  badge: string;
  title: string;
  children: ReactNode;
  actions: ReactNode;
}

export function NoticeCard({ role, titleId, badge, title, children, actions }: NoticeCardProps) {
  return (
    <div className="update-notice" role={role} aria-labelledby={titleId}>
      <div className="update-notice__row">
        <div className="update-notice__badge" aria-hidden="true">
          {badge}
        </div>
        <div>
          <div id={titleId} className="update-notice__title">
            {title}
          </div>
          {children}
        </div>
      </div>
      <div className="update-notice__actions">{actions}</div>
    </div>
  );
}
