// Builds the pages once per run and serves them for every test file.
import { rm } from "node:fs/promises";
import type { TestProject } from "vitest/node";
import { buildPages } from "./buildPages";
import { serveFolder } from "./staticServer";

export default async function setup(project: TestProject) {
  const distDir = await buildPages();
  const server = await serveFolder(distDir);
  project.provide("baseUrl", server.baseUrl);
  project.provide("distDir", distDir);
  return async () => {
    await server.close();
    await rm(distDir, { recursive: true, force: true });
  };
}
