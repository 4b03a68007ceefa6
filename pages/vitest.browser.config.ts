// Tests of the built pages in Debian's Chromium (playwright-core), run from
// Node: the global set-up builds the pages and serves them on 127.0.0.1.
import { defineConfig } from "vitest/config";

export default defineConfig({
  test: {
    environment: "node",
    include: ["tests/browser/**/*.test.ts", "tests/overlay/**/*.test.ts"],
    globalSetup: ["./tests/browser/harness/globalSetup.ts"],
    testTimeout: 30_000,
    hookTimeout: 120_000,
  },
});
