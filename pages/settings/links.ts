// The maker's addresses, and the author the About tab credits by name.

export const WEBSITE_ORIGIN = "https://vellumio.app";
export const WEBSITE_HOST = "vellumio.app";
export const TUTORIALS_URL = `${WEBSITE_ORIGIN}/en/tutorials`;
export const SUPPORT_EMAIL = "support@vellumio.app";

// The MIT-licensed work the drawing code builds on, credited by its author.
export const BUILDS_ON = {
  work: "perfect-freehand",
  author: "Steve Ruiz",
  profile: "https://github.com/steveruizok",
};
