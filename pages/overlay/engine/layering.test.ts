// @vitest-environment node
// The engine's layers import downwards only: geometry imports nothing, the
// model only geometry and the shared palette, the renderer no React outside
// its one component shell.
import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { describe, expect, it } from "vitest";

const ENGINE = fileURLToPath(new URL(".", import.meta.url));

function importsOf(folder: string): [string, string][] {
  return readdirSync(join(ENGINE, folder))
    .filter((file) => /\.tsx?$/.test(file) && !/\.test\.tsx?$/.test(file))
    .flatMap((file) =>
      [...readFileSync(join(ENGINE, folder, file), "utf8").matchAll(/from\s+"([^"]+)"/g)].map(
        ([, source]): [string, string] => [`${folder}/${file}`, source!],
      ),
    );
}

describe("engine layering", () => {
  it.each<[string, RegExp]>([
    ["geometry", /^\.\/[\w]+$/],
    ["model", /^(\.\/\w+|\.\.\/geometry|\.\.\/\.\.\/\.\.\/shared\/plan\/colorPalette)$/],
    ["render", /^(\.\/\w+|\.\.\/geometry|\.\.\/model|perfect-freehand|react)$/],
  ])("%s imports only what lies below it", (folder, allowed) => {
    const outside = importsOf(folder).filter(([, source]) => !allowed.test(source));
    expect(outside).toEqual([]);
  });

  it("keeps React in the DrawingCanvas shell alone", () => {
    const react = importsOf("render").filter(([, source]) => source === "react");
    expect(react.map(([file]) => file)).toEqual(["render/DrawingCanvas.tsx"]);
  });
});
