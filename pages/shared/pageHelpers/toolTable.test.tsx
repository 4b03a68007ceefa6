// The toolbar-item editor's tool pictures: four glyphs shared with the
// overlay's toolbar, six line drawings of its own on a 24-unit grid.
import { render } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { ArrowToolIcon, LaserIcon, LineIcon, SelectPointerIcon } from "./toolIcons";
import { TOOL_TABLE, type ToolItemKey } from "./toolTable";

const pictureOf = (item: ToolItemKey) => TOOL_TABLE.find((row) => row.itemKey === item)?.picture;

function drawn(item: ToolItemKey) {
  const Icon = pictureOf(item)!;
  const { container } = render(<Icon size={16} />);
  return container.querySelector("svg")!;
}

describe("the editor's tool pictures", () => {
  it.each([
    ["tool_select", SelectPointerIcon],
    ["tool_line", LineIcon],
    ["tool_arrow", ArrowToolIcon],
    ["tool_laser", LaserIcon],
  ] as const)("%s is the glyph shared with the toolbar", (item, glyph) => {
    expect(pictureOf(item)).toBe(glyph);
  });

  // What each drawing is made of: its elements with the attributes that give
  // the described measures.
  it.each([
    ["tool_pen", ["path", "path"]],
    ["tool_highlighter", ["path", "path"]],
    ["tool_rectangle", ['rect x="5" y="7" width="14" height="10" rx="2"']],
    ["tool_oval", ['ellipse cx="12" cy="12" rx="7" ry="5.5"']],
    ["tool_text", ['path d="M6 5h12"', 'path d="M12 5v14"']],
    ["tool_eraser", ["path", "path", 'path d="M4 19h16"']],
  ] as const)("%s is a 24-unit line drawing", (item, parts) => {
    const svg = drawn(item);
    expect(svg.getAttribute("viewBox")).toBe("0 0 24 24");
    expect(svg.getAttribute("width")).toBe("16");
    expect(svg.getAttribute("fill")).toBe("none");
    expect(svg.getAttribute("stroke")).toBe("currentColor");
    expect(svg.getAttribute("stroke-width")).toBe("1.8");
    const shapes = [...svg.children].map((child) =>
      [child.tagName, ...[...child.attributes].map((a) => `${a.name}="${a.value}"`)].join(" "),
    );
    expect(shapes).toHaveLength(parts.length);
    parts.forEach((part, index) => expect(shapes[index]).toContain(part));
  });

  // The pencil and the marker lean to the right: their outlines rise from
  // the lower left to the upper right.
  it.each(["tool_pen", "tool_highlighter"] as const)("%s leans to the right", (item) => {
    const outline = drawn(item).querySelector("path")!.getAttribute("d")!;
    const numbers = outline.match(/-?\d+(\.\d+)?/g)!.map(Number);
    expect(numbers[0]).toBeGreaterThan(12);
    expect(numbers[1]).toBeLessThan(8);
  });
});
