// The overlay's own handlers driven as the user drives them (pointer, keys,
// toolbar choices), each step drawn by the cached renderer and by a full
// redraw: a handler that changes a figure without saying so leaves the cached
// picture behind.
import type { RenderScene } from "../../../overlay/engine";
import { createDriver, type Driver } from "../../../overlay/engine/interaction/testDriver";
import { compare, testRenderer, type Difference } from "./canvasTools";

const WIDTH = 320;
const HEIGHT = 240;

export interface GestureStep extends Difference {
  step: string;
  figures: number;
}

function sceneOf(driver: Driver): RenderScene {
  const s = driver.state();
  return {
    allFigures: s.allFigures,
    figuresRevision: s.figuresRevision,
    allLaserFigures: s.allLaserFigures,
    allEraserFigures: s.allEraserFigures,
    activeFigureInfo: s.activeFigureInfo,
    palette: s.palette,
  };
}

const SCRIPTS: Record<string, [string, (d: Driver) => void][]> = {
  nudge: [
    [
      "draw a rectangle",
      (d) => {
        d.key("6");
        d.stroke([60, 60], [120, 100], [160, 140]);
      },
    ],
    [
      "select it",
      (d) => {
        d.key("1");
        d.stroke([60, 100]);
      },
    ],
    ["nudge it right", (d) => d.key("ArrowRight")],
    ["nudge it down by 10", (d) => d.key("ArrowDown", { shift: true })],
    ["drop the selection", (d) => d.key("Escape")],
  ],
  // The edited copy shares its points with the version the undo record
  // keeps: the redo brings that version back where the copy was dragged.
  "fill, drag, undo, redo": [
    [
      "draw a rectangle",
      (d) => {
        d.key("6");
        d.stroke([60, 60], [120, 100], [160, 140]);
      },
    ],
    [
      "select it",
      (d) => {
        d.key("1");
        d.stroke([60, 100]);
      },
    ],
    ["fill it", (d) => d.app.handleChangeShapeSettings({ hasFill: true, fillOpacity: 50 })],
    ["drag it", (d) => d.stroke([60, 100], [100, 120], [140, 150])],
    ["drop the selection", (d) => d.key("Escape")],
    ["undo", (d) => d.key("z", { ctrl: true })],
    ["redo", (d) => d.key("z", { ctrl: true, shift: true })],
  ],
};

export const GESTURE_SCRIPTS = Object.keys(SCRIPTS);

// Each step's difference between the cached and the full picture.
export function gestureScript(name: string, dpr: number): GestureStep[] {
  const script = SCRIPTS[name];
  if (script === undefined) {
    throw new Error(`no gesture script ${name}`);
  }
  const driver = createDriver({ tool_bar_active_tool: "select", show_tool_bar: false });
  const cached = testRenderer(WIDTH, HEIGHT, dpr, "cached");
  const full = testRenderer(WIDTH, HEIGHT, dpr, "full");
  const steps: GestureStep[] = [];
  try {
    for (const [step, act] of script) {
      act(driver);
      for (const engine of [cached, full]) {
        engine.renderer.update(sceneOf(driver));
        engine.scheduler.flush();
      }
      steps.push({
        step,
        figures: driver.state().allFigures.length,
        ...compare(cached.canvas, full.canvas, 0),
      });
    }
  } finally {
    driver.disconnect();
  }
  return steps;
}
