import { describe, expect, it } from "vitest";
import { computeSizeStep, resolveSizeTarget, wheelStepDirection } from "./sizeStep";

describe("wheelStepDirection", () => {
  it.each<[string, { deltaY?: number; deltaX?: number }, number]>([
    ["away from the user steps up", { deltaY: -100 }, 1],
    ["towards the user steps down", { deltaY: 3 }, -1],
    ["a horizontal-only wheel steps by its horizontal delta", { deltaY: 0, deltaX: -4 }, 1],
    ["the vertical delta wins when both move", { deltaY: 5, deltaX: -4 }, -1],
    ["no movement", { deltaY: 0, deltaX: 0 }, 0],
    ["no deltas at all", {}, 0],
  ])("%s", (_, event, expected) => {
    expect(wheelStepDirection(event)).toBe(expected);
  });
});

describe("resolveSizeTarget", () => {
  it.each<[string, { type: string } | null, string | null]>([
    ["text", null, "text"],
    ["select", { type: "text" }, "text"],
    ["select", { type: "arrow" }, "stroke"],
    ["select", null, null],
    ["pen", null, "stroke"],
    ["oval", null, "stroke"],
    ["laser", null, null],
    ["eraser", null, null],
    ["constructor", null, null],
    ["select", { type: "constructor" }, "stroke"],
  ])("tool %s with selection %o: %s", (activeTool, activeFigure, expected) => {
    expect(resolveSizeTarget({ activeTool, activeFigure })).toBe(expected);
  });
});

describe("computeSizeStep", () => {
  it.each<[string, Parameters<typeof computeSizeStep>[0], string | null]>([
    [
      "text at 120 keeps 120 and still gives a label",
      { target: "text", direction: 1, currentFontSize: 120 },
      "120 pt",
    ],
    ["text down from 42", { target: "text", direction: -1, currentFontSize: 42 }, "41 pt"],
    ["a missing font size counts as 42", { target: "text", direction: 1 }, "43 pt"],
    [
      "12.4 is rounded first, then stepped",
      { target: "stroke", direction: 1, currentStrokeWidth: 12.4 },
      "13 px",
    ],
    [
      "12.5 rounds up to 13",
      { target: "stroke", direction: -1, currentStrokeWidth: 12.5 },
      "12 px",
    ],
    ["a missing stroke width counts as 12", { target: "stroke", direction: 1 }, "13 px"],
    [
      "a width that is not a number counts as 12",
      { target: "stroke", direction: -1, currentStrokeWidth: "8" },
      "11 px",
    ],
    [
      "at the maximum stroke width it stays",
      { target: "stroke", direction: 1, currentStrokeWidth: 72 },
      "72 px",
    ],
    [
      "a raised maximum allows more",
      { target: "stroke", direction: 1, currentStrokeWidth: 72, maxStrokeWidth: 200 },
      "73 px",
    ],
    ["never below the minimum", { target: "stroke", direction: -1, currentStrokeWidth: 1 }, "1 px"],
    ["no target gives nothing", { target: null, direction: 1 }, null],
    ["no direction gives nothing", { target: "stroke", direction: 0 }, null],
  ])("%s", (_, input, label) => {
    const step = computeSizeStep(input);
    expect(step?.label ?? null).toBe(label);
    if (step !== null) {
      expect(step.label).toBe(`${step.nextValue} ${step.unit}`);
    }
  });
});
