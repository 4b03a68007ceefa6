import { describe, expect, it } from "vitest";
import { whiteboardBackgroundStyle } from "./whiteboardBackground";

describe("whiteboardBackgroundStyle", () => {
  it.each([
    [
      "grid",
      /to right, transparent 0 15px, #123456 15px 16px\), repeating-linear-gradient\(to bottom/,
      "16px 16px, 16px 16px",
    ],
    [
      "ruled",
      /^repeating-linear-gradient\(to bottom, transparent 0 31px, #123456 31px 32px\)$/,
      "100% 32px",
    ],
    ["none", /^none$/, "16px 16px"],
    ["cross", /^radial-gradient\(circle, #123456 0.8px, #fafafa 0.8px\)$/, "16px 16px"],
    ["zigzag", /^radial-gradient\(circle, #123456 0.8px, #fafafa 0.8px\)$/, "16px 16px"],
  ])("draws %s", (pattern, image, size) => {
    const style = whiteboardBackgroundStyle("#fafafa", "#123456", pattern);
    expect(style.backgroundColor).toBe("#fafafa");
    expect(style.backgroundImage).toMatch(image);
    expect(style.backgroundSize).toBe(size);
  });
});
