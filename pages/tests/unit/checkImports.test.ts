import { describe, expect, it } from "vitest";
import { circles, importGraph, layerOf, upwardImports } from "../../scripts/check-imports.mjs";

const graphOf = (edges: Record<string, string[]>) => new Map(Object.entries(edges));

describe("circles", () => {
  it.each<[string, Record<string, string[]>, string[][]]>([
    ["a chain", { a: ["b"], b: ["c"], c: [] }, []],
    ["a diamond", { a: ["b", "c"], b: ["d"], c: ["d"], d: [] }, []],
    ["two modules", { a: ["b"], b: ["a"] }, [["a", "b", "a"]]],
    ["a module importing itself", { a: ["a"] }, [["a", "a"]]],
    // The shortest way round is reported, the knot's other members counted.
    ["a knot with a way in", { x: ["a"], a: ["b", "c"], b: ["a"], c: ["b"] }, [["a", "b", "a"]]],
    [
      "two separate circles",
      { a: ["b"], b: ["a"], c: ["d"], d: ["e"], e: ["c"] },
      [
        ["a", "b", "a"],
        ["c", "d", "e", "c"],
      ],
    ],
  ])("%s", (_, edges, expected) => {
    expect(circles(graphOf(edges)).map(({ circle }) => circle)).toEqual(expected);
  });

  it("names every module of a knot", () => {
    const [knot] = circles(graphOf({ x: ["a"], a: ["b", "c"], b: ["a"], c: ["b"] }));
    expect(knot?.members).toEqual(["a", "b", "c"]);
  });
});

describe("upwardImports", () => {
  it.each<[string, string, boolean]>([
    ["overlay/layers/Whiteboard.tsx", "overlay/app/OverlayApp.tsx", true],
    ["overlay/engine/store/undo.ts", "overlay/engine/render/renderer.ts", true],
    ["overlay/toolbar/parts.tsx", "overlay/layers/icons.tsx", true],
    ["shared/pageHelpers/boot.ts", "overlay/main.tsx", true],
    ["overlay/app/OverlayApp.tsx", "overlay/layers/Whiteboard.tsx", false],
    ["overlay/layers/ToolbarSlot.tsx", "overlay/toolbar/FloatingToolbar.tsx", false],
    ["overlay/engine/render/renderer.ts", "overlay/engine/model/index.ts", false],
    // A test stands in its module's layer; it may use the fixtures of tests/.
    ["overlay/toolbar/FloatingToolbar.test.tsx", "overlay/layers/icons.tsx", true],
    ["overlay/engine/store/undo.test.ts", "overlay/engine/interaction/testDriver.ts", true],
    ["overlay/engine/render/colors.test.ts", "overlay/engine/testing.ts", true],
    ["overlay/engine/interaction/keyboard.test.ts", "overlay/view/testDriver.ts", true],
    ["overlay/engine/store/undo.test.ts", "overlay/canvas/DrawingCanvas.tsx", true],
    ["shared/bridge/shell.test.ts", "shared/pageBridge.ts", true],
    [
      "overlay/engine/interaction/pointer.test.ts",
      "overlay/engine/interaction/testDriver.ts",
      false,
    ],
    ["shared/pageBridge.test.ts", "tests/unit/fakeShell.ts", false],
    ["overlay/layers/ToolbarSlot.test.tsx", "tests/unit/fakeShell.ts", false],
    ["tests/unit/fakeShell.ts", "overlay/app/OverlayApp.tsx", false],
  ])("%s -> %s: %s", (from, to, upward) => {
    expect(upwardImports(graphOf({ [from]: [to] }))).toEqual(upward ? [[from, to]] : []);
  });

  it("places a test with its module and knows no folder it was not told of", () => {
    expect(layerOf("overlay/toolbar/parts.test.tsx")).toBe(layerOf("overlay/toolbar/parts.tsx"));
    expect(layerOf("overlay/newFolder/thing.ts")).toBe(-1);
  });
});

describe("importGraph", () => {
  it("follows imports, re-exports and lazy imports to modules, not to style sheets", () => {
    const graph = importGraph([
      "overlay/lazyModules.ts",
      "overlay/engine/index.ts",
      "overlay/main.tsx",
    ]);
    expect(graph.get("overlay/lazyModules.ts")).toEqual([
      "overlay/RippleEffect.tsx",
      "overlay/TextEditor.tsx",
    ]);
    expect(graph.get("overlay/engine/index.ts")).toContain("overlay/engine/model/index.ts");
    expect(graph.get("overlay/main.tsx")).not.toContainEqual(expect.stringMatching(/\.css$/));
  });

  it("reads type-only imports too, since they tie modules together all the same", () => {
    const graph = importGraph(
      ["overlay/toolbar/toolbarView.ts"],
      () => 'import type { X } from "./toolbarModel";',
    );
    expect(graph.get("overlay/toolbar/toolbarView.ts")).toEqual([
      "overlay/toolbar/toolbarModel.ts",
    ]);
  });
});
