// @vitest-environment node
// The page's command names against the native command table: the two sides
// are written in different languages, so only a test keeps them equal.
import { readFileSync } from "node:fs";
import { describe, expect, it } from "vitest";
import { COMMAND_NAMES } from "../../shared/telemetry";

const NATIVE_TABLE = new URL("../../../src/channel/command_table.hpp", import.meta.url);

function nativeCommandNames(): string[] {
  const source = readFileSync(NATIVE_TABLE, "utf8");
  const table = /kCommandTable\{\{([\s\S]*?)\}\};/.exec(source);
  if (table === null) {
    throw new Error("kCommandTable not found in command_table.hpp");
  }
  return [...table[1]!.matchAll(/^\s*\{"([^"]+)",/gm)].map((match) => match[1]!);
}

describe("COMMAND_NAMES", () => {
  it("holds the native table's 37 names in the same order", () => {
    const native = nativeCommandNames();
    expect(native).toHaveLength(37);
    expect(Object.values(COMMAND_NAMES)).toEqual(native);
  });

  it("keys each name by its upper-case form and cannot be changed", () => {
    for (const [key, name] of Object.entries(COMMAND_NAMES)) {
      expect(key).toBe(name.toUpperCase());
    }
    expect(Object.isFrozen(COMMAND_NAMES)).toBe(true);
  });
});
