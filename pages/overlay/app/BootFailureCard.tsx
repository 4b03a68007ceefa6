// The card the overlay shows instead of the application when its settings
// cannot be read: what went wrong, which file, and how to put it right for
// that kind of error. It is dismissed with Escape or its button, which hide
// the overlay; the tray and the shortcut keep working meanwhile.
import { useEffect, useRef } from "react";
import type { Language } from "../../shared/pageBridge";
import { bootFailureTexts, hintParts, loadErrorKind } from "./bootFailureTexts";

export interface BootFailureCardProps {
  error: unknown;
  // Absent when the shell did not say where the file is.
  settingsPath: string | undefined;
  language: Language;
  onDismiss(): void;
}

export function BootFailureCard({
  error,
  settingsPath,
  language,
  onDismiss,
}: BootFailureCardProps) {
  const texts = bootFailureTexts(language);
  const hint = hintParts(texts.hints[loadErrorKind(error)]);
  const closeButton = useRef<HTMLButtonElement>(null);

  useEffect(() => {
    // Repeats count too: the Escape that hid the overlay lost its key-up with
    // the window, so the first Escape after the next show arrives as a repeat.
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key === "Escape") {
        event.preventDefault();
        onDismiss();
      }
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, [onDismiss]);
  useEffect(() => {
    closeButton.current?.focus();
  }, []);

  return (
    <div className="boot-failure">
      <div
        className="boot-failure__card"
        role="alertdialog"
        aria-labelledby="boot-failure-title"
        aria-describedby="boot-failure-hint"
        dir={language === "ar" ? "rtl" : "ltr"}
        lang={language}
      >
        <div className="boot-failure__header">
          <div className="boot-failure__badge" aria-hidden="true">
            !
          </div>
          <h1 id="boot-failure-title" className="boot-failure__title">
            {texts.title}
          </h1>
        </div>
        <pre className="boot-failure__error" dir="ltr">
          {String(error)}
        </pre>
        {settingsPath !== undefined && (
          <div className="boot-failure__file">
            <div className="boot-failure__label">{texts.fileLabel}</div>
            <code className="boot-failure__path" dir="ltr">
              {settingsPath}
            </code>
          </div>
        )}
        <p id="boot-failure-hint" className="boot-failure__hint">
          {hint.before}
          {hint.item && <strong className="boot-failure__item">{texts.resetItem}</strong>}
          {hint.after}
        </p>
        <div className="boot-failure__actions">
          <button
            ref={closeButton}
            type="button"
            className="boot-failure__close"
            onClick={() => onDismiss()}
          >
            {texts.close}
            <kbd className="boot-failure__key">Esc</kbd>
          </button>
        </div>
      </div>
    </div>
  );
}
