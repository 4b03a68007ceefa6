// Unit and component tests in jsdom: the page modules' tests beside their
// sources (translations included) and the cross-checks under tests/unit.
import { defineConfig, mergeConfig } from "vitest/config";
import viteConfig from "./vite.config";

export default mergeConfig(
  viteConfig,
  defineConfig({
    test: {
      environment: "jsdom",
      include: ["{shared,overlay,settings}/**/*.test.{ts,tsx}", "tests/unit/**/*.test.ts"],
      setupFiles: ["./tests/unit/setup.ts"],
      restoreMocks: true,
    },
  }),
);
