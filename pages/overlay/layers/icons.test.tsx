import { render } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { Icons } from "./icons";

describe("the icon set", () => {
  it("has 32 roles, each drawing its own glyph", () => {
    const drawings = Object.values(Icons).map((Glyph) => {
      const { container, unmount } = render(<Glyph size={16} />);
      const markup = container.querySelector("svg")?.innerHTML ?? "";
      unmount();
      return markup;
    });
    expect(drawings).toHaveLength(32);
    expect(drawings.every((markup) => markup.includes("<path"))).toBe(true);
    expect(new Set(drawings).size).toBe(32);
  });
});
