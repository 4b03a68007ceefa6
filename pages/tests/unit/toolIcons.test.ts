// The settings page's toolbar-item editor and the overlay draw each tool with
// the same glyph.
import { describe, expect, it } from "vitest";
import { Icons } from "../../overlay/layers/icons";
import { TOOL_ICONS } from "../../shared/plan";

describe("the tool glyphs", () => {
  it.each([
    ["tool_select", "pointer"],
    ["tool_pen", "scribble"],
    ["tool_highlighter", "highlighter"],
    ["tool_line", "line"],
    ["tool_arrow", "arrowRight"],
    ["tool_rectangle", "square"],
    ["tool_oval", "circle"],
    ["tool_text", "text"],
    ["tool_laser", "laser"],
    ["tool_eraser", "eraser"],
  ] as const)("%s is the overlay's %s", (item, role) => {
    expect(TOOL_ICONS[item]).toBe(Icons[role]);
  });
});
