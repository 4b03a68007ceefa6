// @vitest-environment node
// The engine's layers import downwards only: geometry imports nothing, the
// model only geometry and the shared palette, the store only what lies below
// it (and the native side's lists from the generated contract and the
// settings binding), and nothing
// in the engine imports React (the canvas component lives above the engine).
// ESLint holds the same zones while editing.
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
    ["model", /^(\.\/\w+|\.\.\/geometry|\.\.\/\.\.\/\.\.\/shared\/pageHelpers\/colorPalette)$/],
    [
      "store",
      /^(\.\/\w+|\.\.\/geometry|\.\.\/model|\.\.\/\.\.\/\.\.\/shared\/(pageBridge|settings|bridge\/contract\.gen))$/,
    ],
    ["render", /^(\.\/\w+|\.\.\/geometry|\.\.\/model|\.\.\/store\/scheduler|perfect-freehand)$/],
  ])("%s imports only what lies below it", (folder, allowed) => {
    const outside = importsOf(folder).filter(([, source]) => !allowed.test(source));
    expect(outside).toEqual([]);
  });

  it("imports React nowhere", () => {
    const folders = ["geometry", "model", "store", "render", "interaction"];
    const react = folders
      .flatMap(importsOf)
      .filter(([, source]) => /^react(-dom)?(\/|$)/.test(source));
    expect(react).toEqual([]);
  });
});
