// Builds the two pages into one folder that the native build packs into the
// executable. CMake passes --outDir (its build folder) and the DSN.
import { fileURLToPath } from "node:url";
import react from "@vitejs/plugin-react";
import { defineConfig } from "vite";

const here = (path: string) => fileURLToPath(new URL(path, import.meta.url));

// The shared modules each become one named chunk, preloaded by both pages.
// React lives with the bridge, so the pages share exactly two chunks.
function sharedChunk(id: string): string | undefined {
  if (id.includes("/node_modules/") || id.endsWith("/shared/telemetry.ts")) {
    return "telemetry";
  }
  if (id.endsWith("/shared/plan.ts")) {
    return "plan";
  }
  return undefined;
}

export default defineConfig({
  base: "./",
  plugins: [react()],
  define: {
    // One value for the native reporter and the pages' reporter.
    __VELLUMIO_SENTRY_DSN__: JSON.stringify(process.env.VELLUMIO_SENTRY_DSN ?? ""),
  },
  server: { port: 1420, strictPort: true },
  build: {
    outDir: "dist",
    emptyOutDir: true,
    target: "es2022",
    // WebKitGTK handles modulepreload itself; the polyfill would only add
    // code to every entry.
    modulePreload: { polyfill: false },
    rollupOptions: {
      input: {
        app: here("./app.html"),
        settings: here("./settings.html"),
      },
      output: {
        entryFileNames: "assets/[name]-[hash].js",
        chunkFileNames: "assets/[name]-[hash].js",
        assetFileNames: "assets/[name]-[hash][extname]",
        manualChunks: sharedChunk,
        // Letters and digits only, so built names need no escaping anywhere.
        hashCharacters: "base36",
      },
    },
  },
});
