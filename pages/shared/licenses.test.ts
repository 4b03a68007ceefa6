// @vitest-environment node
import { existsSync, readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { describe, expect, it } from "vitest";
import { THIRD_PARTY_WORKS } from "./licenses";

const PAGES = fileURLToPath(new URL("..", import.meta.url));

interface PackageJson {
  version: string;
  license: string;
  dependencies?: Record<string, string>;
}

function packageJson(folder: string): PackageJson {
  return JSON.parse(readFileSync(`${PAGES}/${folder}/package.json`, "utf8"));
}

describe("third-party licences", () => {
  it("lists every package the pages ship", () => {
    const shipped = Object.keys(packageJson(".").dependencies ?? {});
    const listed = THIRD_PARTY_WORKS.map((work) => work.packageName);
    expect(shipped.filter((name) => !listed.includes(name))).toEqual([]);
  });

  it.each(THIRD_PARTY_WORKS.filter((work) => work.packageName !== undefined))(
    "$name matches the installed package's version and licence",
    ({ packageName, version, license }) => {
      const installed = packageJson(`node_modules/${packageName!}`);
      expect(version).toBe(installed.version);
      expect(installed.license.split(/ AND | OR /)).toContain(license);
    },
  );

  it.each(THIRD_PARTY_WORKS.filter((work) => work.kind === "font"))(
    "$name has its licence text with its copyright line",
    ({ licenseFile, copyright }) => {
      const path = `${PAGES}/shared/${licenseFile}`;
      expect(existsSync(path)).toBe(true);
      const text = readFileSync(path, "utf8");
      expect(text).toContain(copyright);
      expect(text).toContain("SIL OPEN FONT LICENSE Version 1.1");
    },
  );
});
