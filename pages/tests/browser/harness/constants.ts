// Values the built pages under test are made with.

// The pages report here; the tests intercept this host, so nothing leaves the
// machine.
export const TEST_INGEST_ORIGIN = "https://o42.ingest.vellumio.test";
export const TEST_DSN = "https://0123456789abcdef0123456789abcdef@o42.ingest.vellumio.test/42";

declare module "vitest" {
  export interface ProvidedContext {
    // Where the static server serves the built pages, ending in "/".
    baseUrl: string;
    distDir: string;
  }
}
