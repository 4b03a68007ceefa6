import js from "@eslint/js";
import reactHooks from "eslint-plugin-react-hooks";
import { defineConfig, globalIgnores } from "eslint/config";
import globals from "globals";
import tseslint from "typescript-eslint";

// Each folder may import only what lies below it: shared code never reaches
// into a page, and the two pages never reach into each other.
function forbidImports(...rules) {
  const patterns = rules.map(([regex, message]) => ({ regex, message }));
  return { "no-restricted-imports": ["error", { patterns }] };
}

// The drawing engine's layers, lowest first. A layer imports only the layers
// before it, each directly (not through the engine's index, which holds the
// renderer); nothing in the engine imports React or the overlay's
// components. Tests may drive a layer through the one above it (the test
// driver lives in interaction/). The engine's files also keep the overlay's
// own rule.
const ENGINE_LAYERS = ["geometry", "model", "store", "render", "interaction"];
const NO_SETTINGS_PAGE = ["(^|/)settings/", "the overlay page must not import the settings page"];
const NO_REACT = ["^(react|react-dom)(/|$)", "the drawing engine must not import React"];

const NO_OVERLAY_COMPONENTS = [
  "^\\.\\./\\.\\./(?!\\.\\./)",
  "the drawing engine must not import the overlay's components",
];
// A test inside the engine may use the headless test driver above it, which
// builds the engine with the view store it is handed; nothing else above.
const NO_OVERLAY_COMPONENTS_IN_TESTS = [
  "^\\.\\./\\.\\./(?!\\.\\./|view/testDriver$)",
  "a test of the drawing engine may import the overlay's headless test driver (view/testDriver), not its components",
];
const TESTS = ["**/*.test.{ts,tsx}"];

// Above the engine, its index is its public face: a module there that needs
// more of the engine adds it to engine/index.ts. Tests may still reach a
// layer (the test driver lives in view/).
const ENGINE_INSIDE = [
  `(^|/)engine/(${ENGINE_LAYERS.join("|")})(/|$)`,
  "import the drawing engine through its index (overlay/engine), not one of its layers",
];

function engineZone(layer, index) {
  const files = [`overlay/engine/${layer}/**`];
  const above = ENGINE_LAYERS.slice(index + 1);
  const rules = [
    NO_SETTINGS_PAGE,
    NO_REACT,
    NO_OVERLAY_COMPONENTS,
    ["^\\.\\.(/index)?$", `${layer}/ imports the layers below it directly, not the engine's index`],
  ];
  if (above.length > 0) {
    rules.push([
      `^\\.\\./(${above.join("|")})(/|$)`,
      `${layer}/ must not import ${above.join(", ")}: the engine's layers import downwards only`,
    ]);
  }
  if (layer === "geometry") {
    rules.push(["^\\.\\./", "geometry/ imports nothing outside itself"]);
  }
  return [
    { files, ignores: TESTS, rules: forbidImports(...rules) },
    {
      files: files.map((folder) => `${folder}/*.test.{ts,tsx}`),
      rules: forbidImports(NO_SETTINGS_PAGE, NO_REACT, NO_OVERLAY_COMPONENTS_IN_TESTS),
    },
  ];
}

export default defineConfig([
  // The generated modules are checked by the type checker alone.
  globalIgnores([
    "dist/",
    "node_modules/",
    "test-output/",
    "shared/bridge/contract.gen.ts",
    "shared/settings/settings.gen.ts",
  ]),
  js.configs.recommended,
  tseslint.configs.strict,
  reactHooks.configs.flat["recommended-latest"],
  {
    files: ["shared/**", "overlay/**", "settings/**", "dev/**"],
    languageOptions: { globals: globals.browser },
  },
  {
    files: ["*.config.{js,ts}", "scripts/**", "tests/**", "**/*.test.{ts,tsx}"],
    languageOptions: { globals: globals.node },
  },
  {
    // A test that finds nothing where it expects something should fail there.
    files: ["tests/**", "**/*.test.{ts,tsx}"],
    rules: { "@typescript-eslint/no-non-null-assertion": "off" },
  },
  {
    files: ["shared/**"],
    rules: forbidImports(["(^|/)(overlay|settings)/", "shared/ must not depend on a page"]),
  },
  {
    files: ["overlay/**", "dev/**"],
    ignores: TESTS,
    rules: forbidImports(NO_SETTINGS_PAGE, ENGINE_INSIDE),
  },
  {
    files: TESTS.map((tests) => `overlay/${tests}`),
    rules: forbidImports(NO_SETTINGS_PAGE),
  },
  {
    files: ["settings/**"],
    rules: forbidImports(["(^|/)overlay/", "the settings page must not import the overlay page"]),
  },
  {
    files: ["overlay/engine/*.{ts,tsx}"],
    rules: forbidImports(NO_SETTINGS_PAGE, NO_REACT, [
      "^\\.\\./",
      "the drawing engine must not import the overlay's components",
    ]),
  },
  ...ENGINE_LAYERS.flatMap(engineZone),
]);
