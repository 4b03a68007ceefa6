// The pages' error reporting: Sentry's browser client, reporting to the same
// project and release as the native client so both sides' reports line up.
import { getCurrentScope, init } from "@sentry/browser";

export type PageName = "app" | "settings";

export const SENTRY_DSN: string = __VELLUMIO_SENTRY_DSN__;
export const RELEASE: string = __VELLUMIO_RELEASE__;

let started = false;

// Each entry module calls this first. A second call, whatever its page name,
// changes nothing: one page is one client with one tag.
export function initPageErrorReporting(page: PageName): void {
  if (started || typeof window === "undefined") {
    return;
  }
  started = true;
  init({
    dsn: SENTRY_DSN,
    environment: "production",
    release: RELEASE,
    sendDefaultPii: false,
  });
  getCurrentScope().setTag("window", page);
}
