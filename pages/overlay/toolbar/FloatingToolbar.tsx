// The floating toolbar: tools, colours, stroke width and actions in one of
// four layouts, with the option submenus beside it. Every drawing value
// belongs to the root; the toolbar holds only view state.
import { useCallback, useEffect, useMemo, useRef, useState, type CSSProperties } from "react";
import { createPortal } from "react-dom";
import { createTranslator, resolveLanguage } from "../../shared/pageBridge";
import { toolRow } from "../../shared/pageHelpers";
import { FIGURE_DEFAULTS, figureOptionsOf } from "../engine";
import { BarLayout } from "./BarLayout";
import { MagneticOverlay } from "./MagneticOverlay";
import { PanelLayout } from "./PanelLayout";
import { halfWidthEstimate, placementClasses } from "./placement";
import { Submenus } from "./Submenus";
import {
  customBackgroundVars,
  displayWidth,
  isFluent,
  isItemShown,
  maxStrokeOf,
  orientationOf,
  strokeFill,
  themeClassOf,
  type AnchorKey,
  type PopoverKey,
  type ToolbarItems,
  type ToolId,
} from "./toolbarModel";
import {
  SourceContext,
  useActiveFigure,
  useActiveTool,
  useSetting,
  useSystemFonts,
  useToolbarActions,
  useToolbarValue,
} from "./toolbarSource";
import type { FigureLike, ToolbarActions, ToolbarSource } from "./toolbarTypes";
import { ViewContext, type ToolbarView } from "./toolbarView";
import { useSubmenus, type SubmenuController } from "./useSubmenus";
import { useToolbarPlacement } from "./useToolbarPlacement";
import { WheelLayout } from "./WheelLayout";
import "./toolbar.css";

const DEFAULT_FONT = FIGURE_DEFAULTS.text.fontFamily;
const DEFAULT_FONTS = [DEFAULT_FONT, "Arial", "Times New Roman", "Courier New", "Georgia"];

// The popover and the button it belongs to for a selected figure's kind: the
// figure's tool's, read from the tool table.
function submenuOfFigure(type: string): [PopoverKey, AnchorKey] | null {
  const row = toolRow(type);
  return row === undefined || row.submenuKey === null ? null : [row.submenuKey, row.id];
}

// Another selected figure copies its options into the toolbar's values
// through their handlers, the arrow, shape and line-style ones included, and
// opens its popover; once per figure, not per drag step. The store follows
// the selection's colour, width and text style on every step itself
// (engine/interaction/selectionFollow.ts), but never those three options, so
// that dragging a figure does not change what the next one is drawn with.
// Both read the figure through `figureOptionsOf`.
function useFollowSelection(actions: ToolbarActions, submenus: SubmenuController) {
  const seen = useRef<string | null>(null);
  const figure: FigureLike | null = useActiveFigure();
  const key = figure === null ? null : `${figure.id}:${figure.type}`;
  const latest = useRef({ actions, submenus, figure });
  useEffect(() => {
    latest.current = { actions, submenus, figure };
  });
  useEffect(() => {
    const previous = seen.current;
    seen.current = key;
    const { actions, submenus, figure } = latest.current;
    if (key === null || key === previous || figure === null) {
      return;
    }
    const options = figureOptionsOf(figure);
    if (options.arrowSettings !== undefined) {
      actions.handleChangeArrowSettings(options.arrowSettings);
    }
    if (options.shapeSettings !== undefined) {
      actions.handleChangeShapeSettings(options.shapeSettings);
    }
    if (options.lineStyle !== undefined) {
      actions.handleChangeLineStyle(options.lineStyle);
    }
    if (figure.fontFamily !== undefined && options.textStyle !== undefined) {
      actions.handleChangeTextSettings(options.textStyle);
    }
    const kind = submenuOfFigure(figure.type);
    if (kind === null) {
      submenus.closeAll();
    } else {
      submenus.openFrom(kind[0], kind[1]);
    }
  }, [key]);
}

function useFontList(textOpen: boolean): string[] {
  const [fonts, setFonts] = useState(DEFAULT_FONTS);
  const asked = useRef(false);
  // The first enumeration is slow, so the answer often comes after the text
  // popover has closed again; it is kept for the next opening. Only a
  // toolbar that went away drops it (it starts over when shown again).
  const mounted = useRef(true);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);
  const getSystemFonts = useSystemFonts();
  useEffect(() => {
    if (!textOpen || asked.current || getSystemFonts === undefined) {
      return;
    }
    asked.current = true;
    getSystemFonts().then(
      (answer) => {
        const families = Array.isArray(answer)
          ? answer.filter((f): f is string => typeof f === "string")
          : [];
        if (mounted.current && families.length > 0) {
          setFonts([DEFAULT_FONT, ...families]);
        }
      },
      (error: unknown) => {
        console.error("Failed to fetch system fonts:", error);
        asked.current = false;
      },
    );
  }, [textOpen, getSystemFonts]);
  return fonts;
}

export interface FloatingToolbarProps {
  source: ToolbarSource;
  // Counts renders (the redraw benchmark and its test).
  onRender?: () => void;
}

export function FloatingToolbar({ source, onRender }: FloatingToolbarProps) {
  return (
    <SourceContext.Provider value={source}>
      <ToolbarFrame onRender={onRender} />
    </SourceContext.Provider>
  );
}

function ToolbarFrame({ onRender }: { onRender?: () => void }) {
  onRender?.();
  const actions = useToolbarActions();
  const rootRef = useRef<HTMLElement | null>(null);
  const orientation = orientationOf(useSetting("toolbar_orientation"));
  const theme = useSetting("theme");
  const themeClass = themeClassOf(theme);
  const fluent = isFluent(themeClass);
  const items: ToolbarItems = useSetting("toolbar_items");
  const language = useSetting("language");
  const systemLocale = useSetting("systemLocale");
  // The app scale as a factor (1 at 100 %).
  const scale = useSetting("app_scale") / 100;
  const magneticBorder = useSetting("magnetic_border");
  const isDrawing = useToolbarValue((v) => v.isDrawing);
  const toolbarBackgroundColor = useSetting("toolbar_background_color");
  const isTextSelected = useToolbarValue((v) => v.isTextSelected);
  const storedPosition = useSetting("position");
  const customWidth = useToolbarValue((v) => v.customWidth);
  const activeWidthIndex = useToolbarValue((v) => v.activeWidthIndex);
  const maxStrokeWidth = useToolbarValue((v) => v.maxStrokeWidth);
  const t = useMemo(
    () => createTranslator(resolveLanguage(language || "auto", systemLocale || "en")),
    [language, systemLocale],
  );
  const submenus = useSubmenus();
  const [panelCollapsed, setPanelCollapsed] = useState(false);
  const [wheelCollapsed, setWheelCollapsed] = useState(false);

  const placement = useToolbarPlacement({
    rootRef,
    position: storedPosition,
    setPosition: actions.setPosition,
    scale,
    orientation,
    magneticBorder,
    onChangeOrientation: actions.onChangeOrientation,
    onPersistMagneticSnap: actions.onPersistMagneticSnap,
    layoutKey: `${themeClass}|${panelCollapsed}|${wheelCollapsed}|${JSON.stringify(items)}`,
  });

  useFollowSelection(actions, submenus);

  // The start of a drawing closes every submenu.
  const { closeAll, openFrom, closeStroke } = submenus;
  useEffect(() => {
    if (isDrawing) {
      closeAll();
    }
    // Only the start of a drawing closes them, not a later submenu change.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [isDrawing]);
  useEffect(() => {
    if (isTextSelected) {
      openFrom("text", "text");
    }
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [isTextSelected]);
  const isVertical = orientation === "vertical";
  useEffect(() => {
    closeStroke();
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [isVertical]);

  const fonts = useFontList(submenus.state.flags.text);

  const activeTool = useActiveTool();
  const { handleChangeTool, handleChangeCustomWidth } = actions;
  const chooseTool = useCallback(
    (tool: ToolId) => {
      if (tool !== activeTool) {
        closeAll();
      }
      handleChangeTool(tool);
    },
    [activeTool, handleChangeTool, closeAll],
  );
  const changeWidth = useCallback(
    (value: number) => {
      if (activeTool === "text") {
        chooseTool("pen");
      }
      handleChangeCustomWidth(Math.round(value));
    },
    [activeTool, chooseTool, handleChangeCustomWidth],
  );

  const maxStroke = maxStrokeOf(maxStrokeWidth);
  const width = displayWidth(customWidth, activeWidthIndex);
  const view: ToolbarView = {
    t,
    scale,
    tips: { t, items },
    items,
    orientation,
    fluent,
    width,
    maxStroke,
    fill: strokeFill(width, maxStroke),
    shown: (key) => isItemShown(items, key),
    chooseTool,
    changeWidth,
    submenus,
    startDrag: placement.startDrag,
    rootRef,
    panelCollapsed,
    togglePanel() {
      closeAll();
      setPanelCollapsed((c) => !c);
    },
    wheelCollapsed,
    collapseWheel() {
      closeAll();
      setWheelCollapsed(true);
    },
    expandWheel() {
      // The click that ends a drag of the collapsed wheel is no expand.
      if (placement.consumeDragMoved()) {
        return;
      }
      closeAll();
      setWheelCollapsed(false);
    },
    fonts,
    windowSize: placement.windowSize,
    drawnAt: placement.position,
  };

  const position = placement.position;
  const half = halfWidthEstimate(orientation, fluent, wheelCollapsed);
  const classes = [
    `theme-${themeClass}`,
    fluent ? "is-fluent" : "",
    `orient-${orientation}`,
    ...placementClasses(position, placement.windowSize, orientation, half),
    placement.snapping && !placement.dragging ? "is-magnetic-snapping" : "",
  ].filter(Boolean);

  const style: CSSProperties & Record<string, string | number> = {
    left: position.x,
    top: position.y,
    transform: `scale(${scale})`,
    ...customBackgroundVars(themeClass, toolbarBackgroundColor ?? ""),
  };
  if (orientation === "vertical") {
    style.maxHeight = (placement.windowSize.height - 10) / scale;
  }

  return (
    <ViewContext.Provider value={view}>
      <aside id="toolbar" ref={rootRef} className={classes.join(" ")} style={style}>
        <div className="toolbar__container">
          {orientation === "panel" && <PanelLayout />}
          {orientation === "wheel" && <WheelLayout />}
          {(orientation === "horizontal" || orientation === "vertical") && <BarLayout />}
        </div>
        <Submenus />
      </aside>
      {placement.preview !== null &&
        magneticBorder &&
        createPortal(<MagneticOverlay preview={placement.preview} />, document.body)}
    </ViewContext.Provider>
  );
}
