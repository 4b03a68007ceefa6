// Bundles the in-page test module once per run for every test file.
import type { TestProject } from "vitest/node";
import { bundleEnginePage } from "./bundle";

declare module "vitest" {
  export interface ProvidedContext {
    engineBundle: string;
  }
}

export default async function setup(project: TestProject) {
  project.provide("engineBundle", await bundleEnginePage());
}
