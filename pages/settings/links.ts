// The maker's addresses and the works the pages ship, credited under their
// licences in the About tab.

export const WEBSITE_ORIGIN = "https://vellumio.app";
export const WEBSITE_HOST = "vellumio.app";
export const TUTORIALS_URL = `${WEBSITE_ORIGIN}/en/tutorials`;
export const SUPPORT_EMAIL = "support@vellumio.app";

export type LicenseName = "MIT" | "OFL-1.1";

export interface Credit {
  work: string;
  license: LicenseName;
  author: string;
  url: string;
}

// Everything the built pages carry that someone else wrote: the freehand
// stroke outline the drawing code builds on first, then fonts, icons and
// libraries.
export const CREDITS: readonly Credit[] = [
  {
    work: "perfect-freehand",
    license: "MIT",
    author: "Steve Ruiz",
    url: "https://github.com/steveruizok",
  },
  {
    work: "Inter",
    license: "OFL-1.1",
    author: "The Inter Project Authors",
    url: "https://github.com/rsms/inter",
  },
  {
    work: "Excalifont",
    license: "OFL-1.1",
    author: "Excalidraw",
    url: "https://github.com/excalidraw/excalifont",
  },
  {
    work: "Phosphor Icons",
    license: "MIT",
    author: "Phosphor Icons",
    url: "https://phosphoricons.com",
  },
  {
    work: "React",
    license: "MIT",
    author: "Meta Platforms, Inc. and affiliates",
    url: "https://react.dev",
  },
  {
    work: "lazy-brush",
    license: "MIT",
    author: "Jan Hug",
    url: "https://github.com/dulnan/lazy-brush",
  },
  {
    work: "Sentry JavaScript SDK",
    license: "MIT",
    author: "Functional Software, Inc. dba Sentry",
    url: "https://github.com/getsentry/sentry-javascript",
  },
];
