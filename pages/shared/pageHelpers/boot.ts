// Boot markers on <body>: the end-to-end tests and the benchmarks wait for
// them instead of guessing when a page has rendered.
import type { PageName } from "../pageBridge";

export function markBooted(page: PageName): void {
  document.body.dataset.booted = page;
}

export function markBootFailed(error: unknown): void {
  document.body.dataset.bootError = String(error);
}

export function rootElement(): HTMLElement {
  const root = document.getElementById("root");
  if (root === null) {
    throw new Error('the page has no element with id "root"');
  }
  return root;
}
