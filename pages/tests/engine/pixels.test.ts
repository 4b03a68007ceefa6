// Each kind and style of record drawn by the renderer, compared pixel for
// pixel with a reference drawing made from the rules, at device pixel ratios
// 1 and 2, plus pixels whose colours the rules fix outright.
import { afterAll, beforeAll, describe, expect, inject, it } from "vitest";
import { openEnginePage, savePng, type EnginePage } from "./harness/enginePage";

let engine: EnginePage;
beforeAll(async () => {
  engine = await openEnginePage(inject("engineBundle"));
});
afterAll(async () => {
  await engine?.close();
});

describe.each([1, 2])("at device pixel ratio %d", (dpr) => {
  it.each(["full", "cached"] as const)(
    "the %s renderer draws every case like its reference",
    async (mode) => {
      const results = await engine.page.evaluate(
        ([ratio, how]) =>
          window.engineTest
            .caseNames()
            .map((name) => [name, window.engineTest.runCase(name, ratio, how)] as const),
        [dpr, mode] as const,
      );
      expect(results.length).toBeGreaterThan(40);
      for (const [name, result] of results) {
        expect.soft(result.paintedB, `${name} draws something`).toBeGreaterThan(0);
        expect
          .soft({ name, differing: result.differing, errors: result.errors })
          .toEqual({ name, differing: 0, errors: 0 });
        expect.soft(result.hue.engine, `${name} reports its end hue`).toBe(result.hue.reference);
      }
    },
  );

  it("gives the documented colours at sampled pixels", async () => {
    const results = await engine.page.evaluate(
      (ratio) =>
        window.engineTest
          .caseNames()
          .flatMap((name) =>
            window.engineTest.runCase(name, ratio).samples.map((sample) => ({ name, ...sample })),
          ),
      dpr,
    );
    expect(results.length).toBeGreaterThan(15);
    for (const { name, at, expected, actual, tolerance } of results) {
      actual.forEach((value, channel) =>
        expect
          .soft(
            Math.abs(value - expected[channel]!),
            `${name} at ${at} channel ${channel}: ${actual}`,
          )
          .toBeLessThanOrEqual(tolerance),
      );
    }
  });
});

it("saves pictures of every case for people to look at", async () => {
  await savePng("cases-dpr1", await engine.page.evaluate(() => window.engineTest.sheet(1)));
  await savePng("cases-dpr2", await engine.page.evaluate(() => window.engineTest.sheet(2)));
  for (const name of ["arrow-diamond-double", "selection-line-dotted", "text-styles-scaled"]) {
    await savePng(
      `zoom-${name}`,
      await engine.page.evaluate((n) => window.engineTest.caseImage(n, 1, 3), name),
    );
  }
  expect(engine.errors).toEqual([]);
});
