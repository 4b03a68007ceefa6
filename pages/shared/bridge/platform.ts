// Which platform the page runs on, as far as key glyphs are concerned.

interface NavigatorWithUserAgentData {
  userAgentData?: { platform?: string };
  platform?: string;
}

// The client-hints platform when the browser has one, else the older
// navigator.platform; empty outside a browser.
export function platformText(): string {
  if (typeof navigator === "undefined") {
    return "";
  }
  const nav = navigator as NavigatorWithUserAgentData;
  const hinted = nav.userAgentData?.platform;
  if (typeof hinted === "string" && hinted !== "") {
    return hinted;
  }
  return nav.platform ?? "";
}

export function isMacPlatform(text: string): boolean {
  return /mac/i.test(text);
}
