// Builds the two pages into one folder that the native build packs into the
// executable. CMake passes --outDir (its build folder), the DSN and the release.
import { readFileSync } from "node:fs";
import { basename } from "node:path";
import { fileURLToPath } from "node:url";
import react from "@vitejs/plugin-react";
import { defineConfig, type Alias } from "vite";

const here = (path: string) => fileURLToPath(new URL(path, import.meta.url));

// The font faces. Style sheets ask for "@fonts/" plus the output name; the
// build emits each file under that name (plus the content hash). Inter comes
// from a package that carries its licence; Excalifont is kept in the
// repository with its licence (shared/fonts/excalifont/).
const FONT_FILES: Readonly<Record<string, string>> = {
  "Inter_18pt-Regular.ttf": "node_modules/@expo-google-fonts/inter/400Regular/Inter_400Regular.ttf",
  "Inter_18pt-Medium.ttf": "node_modules/@expo-google-fonts/inter/500Medium/Inter_500Medium.ttf",
  "Inter_18pt-SemiBold.ttf":
    "node_modules/@expo-google-fonts/inter/600SemiBold/Inter_600SemiBold.ttf",
  "Inter_18pt-Bold.ttf": "node_modules/@expo-google-fonts/inter/700Bold/Inter_700Bold.ttf",
  "Excalifont-Regular.woff2": "shared/fonts/excalifont/Excalifont-Regular.woff2",
};

const fontAliases: Alias[] = Object.entries(FONT_FILES).map(([name, source]) => ({
  find: `@fonts/${name}`,
  replacement: here(`./${source}`),
}));

const fontOutputName = new Map(
  Object.entries(FONT_FILES).map(([name, source]) => [basename(source), name]),
);

// The native program reports as "vellumio@<version>"; outside CMake the
// version comes from the same project() line.
function release(): string {
  if (process.env.VELLUMIO_RELEASE) {
    return process.env.VELLUMIO_RELEASE;
  }
  const cmake = readFileSync(here("../CMakeLists.txt"), "utf8");
  const [, name, version] = /project\(\s*(\w+)\s+VERSION\s+([\d.]+)/.exec(cmake) ?? [];
  if (name === undefined || version === undefined) {
    throw new Error("no project(NAME VERSION x.y.z) line in CMakeLists.txt");
  }
  return `${name.toLowerCase()}@${version}`;
}

// The shared modules each become one named chunk, imported by both pages.
// React, the error reporter, the translations and the settings binding live
// with the bridge and the icon sets with `plan`, so the pages share exactly two
// chunks.
function sharedChunk(id: string): string | undefined {
  if (id.includes("/node_modules/@phosphor-icons/") || /\/shared\/pageHelpers(\.ts|\/)/.test(id)) {
    return "plan";
  }
  if (/\/node_modules\/(perfect-freehand|lazy-brush)\//.test(id)) {
    return undefined; // drawing helpers of the overlay: they belong to `app`
  }
  if (
    id.includes("/node_modules/") ||
    /\/shared\/(pageBridge\.ts|bridge\/|translations\/|settings\/)/.test(id)
  ) {
    return "telemetry";
  }
  return undefined;
}

export default defineConfig({
  base: "./",
  plugins: [react()],
  resolve: { alias: fontAliases },
  define: {
    // One value for the native reporter and the pages' reporter.
    __VELLUMIO_SENTRY_DSN__: JSON.stringify(process.env.VELLUMIO_SENTRY_DSN ?? ""),
    __VELLUMIO_RELEASE__: JSON.stringify(release()),
  },
  server: { port: 1420, strictPort: true },
  build: {
    outDir: "dist",
    emptyOutDir: true,
    target: "es2022",
    // The pages run only in WebKitGTK 2.50, whose CSS is that of Safari 18 at
    // least (unprefixed backdrop-filter) but which still wants the -webkit-
    // names of some properties (user-select among them): the build adds them
    // for that engine, so the style sheets name each property once.
    cssTarget: "safari18",
    // Fonts stay files of their own, never inlined into a style sheet.
    assetsInlineLimit: 0,
    // No modulepreload links, in the pages or before a dynamic import:
    // WebKitGTK does not match a module's fetch from the page scheme to its
    // preload, so every preloaded module was asked of the program twice and
    // the engine warned at each start that the preload went unused. The
    // module loader finds the static imports itself.
    modulePreload: false,
    rollupOptions: {
      input: {
        app: here("./app.html"),
        settings: here("./settings.html"),
      },
      output: {
        entryFileNames: "assets/[name]-[hash].js",
        chunkFileNames: "assets/[name]-[hash].js",
        assetFileNames: (asset) => {
          const font = fontOutputName.get(asset.names[0] ?? "");
          if (font !== undefined) {
            return `assets/${font.replace(/(\.\w+)$/, "-[hash]$1")}`;
          }
          return "assets/[name]-[hash][extname]";
        },
        manualChunks: sharedChunk,
        // Letters and digits only, so built names need no escaping anywhere.
        hashCharacters: "base36",
      },
    },
  },
});
