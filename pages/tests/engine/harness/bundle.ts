// Builds the in-page test module (the engine, its reference drawings and the
// scripted session) into one script, in memory.
import { fileURLToPath } from "node:url";
import { build, type Rollup } from "vite";

const PAGES_ROOT = fileURLToPath(new URL("../../..", import.meta.url));
const ENTRY = fileURLToPath(new URL("../page/entry.ts", import.meta.url));

export async function bundleEnginePage(): Promise<string> {
  const result = await build({
    configFile: false,
    root: PAGES_ROOT,
    logLevel: "warn",
    define: { "process.env.NODE_ENV": JSON.stringify("production") },
    build: {
      write: false,
      minify: false,
      target: "es2022",
      lib: { entry: ENTRY, formats: ["iife"], name: "engineTestBundle" },
    },
  });
  const outputs = (Array.isArray(result) ? result : [result]) as Rollup.RollupOutput[];
  const chunk = outputs.flatMap((out) => out.output).find((item) => item.type === "chunk");
  if (chunk === undefined || chunk.type !== "chunk") {
    throw new Error("the engine page bundle has no script");
  }
  return chunk.code;
}
