// The drawing engine in Debian's Chromium (playwright-core): pixel tests
// against reference drawings, the cached renderer against full redraws, and
// render counts. Run from pages/: npx vitest run --config tests/engine/vitest.config.ts
import { fileURLToPath } from "node:url";
import { defineConfig } from "vitest/config";

export default defineConfig({
  root: fileURLToPath(new URL("../..", import.meta.url)),
  test: {
    environment: "node",
    include: ["tests/engine/**/*.test.ts"],
    globalSetup: ["./tests/engine/harness/globalSetup.ts"],
    testTimeout: 60_000,
    hookTimeout: 120_000,
  },
});
