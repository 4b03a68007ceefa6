// The toolbar's choice handlers. None of them makes an undo record; those that
// touch the selected figure change it in place or replace it by a copy.
import { withCustomColor, type Figure, type TextFigure, type TextStyle } from "../store/engineApi";
import type { OverlayModel } from "../store/overlayStore";
import type {
  ArrowSettings,
  LineStyle,
  OverlayState,
  RainbowSettings,
  ShapeSettings,
  TextSettings,
  Tool,
} from "../store/overlayState";
import { selectedFigure } from "../store/overlayState";
import {
  clampStrokeWidth,
  colorPairOf,
  nearestWidthIndex,
  penWidthOf,
} from "../store/settingsRules";
import { changedInPlace, markChanged, markPointsShared } from "./figureChanges";
import { FIGURE_TOOLS, takesFill, type FigureTool } from "./twoPointTool";

// The figure tools draw two-point figures, the ones that carry a line style.
const isFigureTool = (type: string): type is FigureTool =>
  (FIGURE_TOOLS as readonly string[]).includes(type);

// Whether a copy made by an options handler holds what the figure holds:
// every field the same value, or a settings object with the same members.
function sameOptions(figure: Figure, copy: Figure): boolean {
  const a = figure as unknown as Record<string, unknown>;
  const b = copy as unknown as Record<string, unknown>;
  const keys = new Set([...Object.keys(a), ...Object.keys(b)]);
  return [...keys].every((key) => {
    const x = a[key];
    const y = b[key];
    if (Object.is(x, y)) {
      return true;
    }
    if (typeof x !== "object" || typeof y !== "object" || x === null || y === null) {
      return false;
    }
    if (Array.isArray(x) || Array.isArray(y)) {
      return false;
    }
    const xs = x as Record<string, unknown>;
    const ys = y as Record<string, unknown>;
    const members = new Set([...Object.keys(xs), ...Object.keys(ys)]);
    return [...members].every((member) => Object.is(xs[member], ys[member]));
  });
}

export function createChoiceHandlers(model: OverlayModel) {
  const { env, get, set, view } = model;

  // An edit of these options replaces the figure by a copy, so that undo
  // records keep the options from before the edit. The copy shares the
  // figure's points, as every undo record shares what is changed in place:
  // a later move of the copy is seen through the older version too, which is
  // therefore drawn anew when it comes back. Settings that change nothing
  // (the toolbar hands a newly selected figure's own options back) leave the
  // very record in place.
  function replaceSelected(state: OverlayState, figure: Figure, copy: Figure) {
    if (sameOptions(figure, copy)) {
      return {};
    }
    markPointsShared(figure, copy);
    return { allFigures: state.allFigures.map((f) => (f === figure ? copy : f)) };
  }

  function measure(figure: TextFigure, widthIndex: number, settings: TextStyle) {
    return env.measureText(figure.text, widthIndex, {
      fontSize: settings.fontSize,
      fontFamily: settings.fontFamily,
      bold: settings.bold,
      italic: settings.italic,
    });
  }

  return {
    handleChangeTool(tool: Tool) {
      const state = get();
      if (tool === state.activeTool) {
        return;
      }
      const patch: Partial<OverlayState> = { activeFigureInfo: null, activeTool: tool };
      if (tool === "text" && state.activeColorIndex === 0) {
        patch.activeColorIndex = 1;
      }
      if (isFigureTool(tool)) {
        patch.lastActiveFigure = tool;
      }
      set(patch);
    },

    handleChangeColor(index: number) {
      const state = get();
      const figure = selectedFigure(state);
      if (figure !== null) {
        Object.assign(figure, { colorIndex: index }, colorPairOf(view.view().palette, index));
        markChanged(figure);
      }
      set({ activeColorIndex: index, ...(figure !== null ? changedInPlace(state) : {}) });
    },

    handleChangeCustomColor(index: number, color: string) {
      const state = get();
      const shown = view.view();
      const customColors = { ...shown.custom_colors, [index]: color };
      const figure = selectedFigure(state);
      if (figure !== null) {
        Object.assign(figure, { colorIndex: index, color, highlighterColor: `${color}70` });
        markChanged(figure);
      }
      // Figures of this index without colours of their own keep their look.
      const before = colorPairOf(shown.palette, index);
      for (const other of state.allFigures) {
        if (other.colorIndex === index && !other.color) {
          Object.assign(other, before);
          markChanged(other);
        }
      }
      const palette = withCustomColor(shown.palette, index, color);
      // The figures keep their look before the palette changes; both land
      // in one render.
      set({ activeColorIndex: index, ...changedInPlace(state) });
      view.change({ custom_colors: customColors, palette });
      void model.saver.save({ custom_colors: customColors });
    },

    handleChangeWidth(index: number) {
      const state = get();
      const width = clampStrokeWidth(penWidthOf(index), state.maxStrokeWidth);
      const figure = selectedFigure(state);
      if (figure !== null) {
        figure.widthIndex = index;
        if (figure.type === "text") {
          const [w, h] = measure(figure, index, figure);
          Object.assign(figure, { width: w, height: h, scale: 1 });
        } else {
          figure.strokeWidth = width;
        }
        markChanged(figure);
      }
      set({
        activeWidthIndex: index,
        customWidth: width,
        ...(figure !== null ? changedInPlace(state) : {}),
      });
    },

    handleChangeCustomWidth(value: number) {
      const state = get();
      const width = clampStrokeWidth(value, state.maxStrokeWidth);
      const index = nearestWidthIndex(width);
      const figure = selectedFigure(state);
      const touches = figure !== null && figure.type !== "text";
      if (touches) {
        Object.assign(figure, { widthIndex: index, strokeWidth: width });
        markChanged(figure);
      }
      set({
        activeWidthIndex: index,
        customWidth: width,
        ...(touches ? changedInPlace(state) : {}),
      });
    },

    handleChangeTextSettings(settings: TextSettings) {
      const state = get();
      const figure = selectedFigure(state);
      if (figure === null || figure.type !== "text") {
        set({ textSettings: settings });
        return;
      }
      const copy: TextFigure = { ...figure, ...settings };
      if (settings.fontSize || settings.fontFamily || settings.bold || settings.italic) {
        const [w, h] = measure(copy, copy.widthIndex, copy);
        Object.assign(copy, { width: w, height: h });
      }
      set({ textSettings: settings, ...replaceSelected(state, figure, copy) });
    },

    handleChangeArrowSettings(settings: ArrowSettings) {
      const state = get();
      const figure = selectedFigure(state);
      if (figure === null || figure.type !== "arrow") {
        set({ arrowSettings: settings });
        return;
      }
      const copy = { ...figure, arrowSettings: { ...figure.arrowSettings, ...settings } } as Figure;
      set({ arrowSettings: settings, ...replaceSelected(state, figure, copy) });
    },

    handleChangeShapeSettings(settings: ShapeSettings) {
      const state = get();
      const figure = selectedFigure(state);
      if (figure === null || !takesFill(figure)) {
        set({ shapeSettings: settings });
        return;
      }
      const copy = { ...figure, shapeSettings: { ...figure.shapeSettings, ...settings } } as Figure;
      set({ shapeSettings: settings, ...replaceSelected(state, figure, copy) });
    },

    handleChangeLineStyle(lineStyle: LineStyle) {
      const state = get();
      const figure = selectedFigure(state);
      if (figure === null || !isFigureTool(figure.type)) {
        set({ lineStyle });
        return;
      }
      const copy = { ...figure, lineStyle } as Figure;
      set({ lineStyle, ...replaceSelected(state, figure, copy) });
    },

    handleChangeRainbowSettings(rainbowSettings: RainbowSettings) {
      set({ rainbowSettings });
    },
  };
}
