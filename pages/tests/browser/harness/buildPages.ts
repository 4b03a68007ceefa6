// Builds the pages exactly as the native build does, into a temporary folder.
import { mkdtemp } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { build } from "vite";
import { TEST_DSN } from "./constants";

const PAGES_ROOT = fileURLToPath(new URL("../../..", import.meta.url));

export async function buildPages(): Promise<string> {
  // vite.config.ts reads these when it is evaluated.
  process.env.VELLUMIO_SENTRY_DSN = TEST_DSN;
  delete process.env.VELLUMIO_RELEASE;
  return productionBuild("vellumio-pages-");
}

// A production build into a new temporary folder named from `prefix`; `input`
// (a page under pages/) replaces the program's own pages when given.
export async function productionBuild(prefix: string, input?: string): Promise<string> {
  const outDir = await mkdtemp(join(tmpdir(), prefix));
  // Vitest sets NODE_ENV to "test", which would give React's development
  // build (double effects under StrictMode); the program ships production.
  process.env.NODE_ENV = "production";
  await build({
    mode: "production",
    root: PAGES_ROOT,
    configFile: join(PAGES_ROOT, "vite.config.ts"),
    logLevel: "warn",
    build: {
      outDir,
      emptyOutDir: true,
      ...(input !== undefined && { rollupOptions: { input: join(PAGES_ROOT, input) } }),
    },
  });
  return outDir;
}
