import js from "@eslint/js";
import reactHooks from "eslint-plugin-react-hooks";
import { defineConfig, globalIgnores } from "eslint/config";
import globals from "globals";
import tseslint from "typescript-eslint";

// Each folder may import only what lies below it: shared code never reaches
// into a page, and the two pages never reach into each other.
function forbidImports(regex, message) {
  return { "no-restricted-imports": ["error", { patterns: [{ regex, message }] }] };
}

export default defineConfig([
  globalIgnores(["dist/", "node_modules/", "test-output/"]),
  js.configs.recommended,
  tseslint.configs.strict,
  reactHooks.configs.flat["recommended-latest"],
  {
    files: ["shared/**", "overlay/**", "settings/**", "dev/**"],
    languageOptions: { globals: globals.browser },
  },
  {
    files: ["*.config.{js,ts}", "tests/**", "**/*.test.{ts,tsx}"],
    languageOptions: { globals: globals.node },
  },
  {
    // A test that finds nothing where it expects something should fail there.
    files: ["tests/**", "**/*.test.{ts,tsx}"],
    rules: { "@typescript-eslint/no-non-null-assertion": "off" },
  },
  {
    files: ["shared/**"],
    rules: forbidImports("(^|/)(overlay|settings)/", "shared/ must not depend on a page"),
  },
  {
    files: ["overlay/**"],
    rules: forbidImports("(^|/)settings/", "the overlay page must not import the settings page"),
  },
  {
    files: ["settings/**"],
    rules: forbidImports("(^|/)overlay/", "the settings page must not import the overlay page"),
  },
]);
