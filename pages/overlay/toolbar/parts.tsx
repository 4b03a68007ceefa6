// Pieces the layouts share: tool icons, colour swatches with their hidden
// colour input, the stroke range input and the action buttons.
import { useRef, type CSSProperties, type ReactNode } from "react";
import { toolRowOrPen } from "../../shared/pageHelpers";
import {
  useCustomColors,
  usePalette,
  useHistory,
  useShowWhiteboard,
  useToolbarActions,
  useToolbarIcons,
} from "./toolbarSource";
import { useToolbarView } from "./toolbarView";
import { RainbowSwatchIcon } from "./toolbarIcons";
import {
  colorTitle,
  paletteNameOf,
  strokeTitle,
  swatchColor,
  type ToolDef,
  type ToolId,
} from "./toolbarModel";

// Bar and column layouts draw most icons at the button's font size; the
// panel and the wheel at their own sizes; the collapsed wheel at one size. An
// id that is no tool shows the pen.
export function ToolIcon({ id, bar, size }: { id: ToolId | string; bar?: boolean; size?: number }) {
  const Icons = useToolbarIcons();
  const row = toolRowOrPen(id);
  const Glyph = row.glyph === null ? Icons[row.icon] : row.glyph;
  return <Glyph size={size ?? (bar ? row.iconSize.bar : row.iconSize.other)} />;
}

export function SubmenuDot() {
  return <span className="toolbar__submenu-dot" aria-hidden="true" />;
}

// Hover, right-click and the anchor key of a tool that has a popover.
export function useAnchorProps(def: ToolDef) {
  const { submenus } = useToolbarView();
  if (def.submenuKey === null) {
    return {};
  }
  return { "data-anchor": def.id, ...submenus.anchorHandlers(def.submenuKey, def.id) };
}

export function Swatch({
  index,
  className,
  size,
  children,
}: {
  index: number;
  className?: string;
  size?: number;
  children?: ReactNode;
}) {
  const { tips, submenus } = useToolbarView();
  const actions = useToolbarActions();
  const customColors = useCustomColors();
  const palette = usePalette();
  const input = useRef<HTMLInputElement>(null);
  const title = colorTitle(tips, index);
  if (index === 0) {
    return (
      <button
        type="button"
        className={`toolbar__swatch toolbar__swatch--rainbow ${className ?? ""}`}
        title={title}
        aria-label={title}
        data-anchor="rainbow"
        onClick={() => actions.handleChangeColor(0)}
        {...submenus.anchorHandlers("rainbow", "rainbow")}
      >
        <RainbowSwatchIcon size={size ?? 22} />
        {children}
        <SubmenuDot />
      </button>
    );
  }
  const color = swatchColor(index, customColors, palette);
  const onPick = (value: string) => actions.handleChangeCustomColor(index, value);
  const openChooser = () => {
    const el = input.current;
    if (el !== null) {
      el.value = color.toLowerCase();
      el.click();
    }
  };
  return (
    <button
      type="button"
      className={`toolbar__swatch ${paletteNameOf(index)} ${className ?? ""}`}
      style={{ backgroundColor: color } as CSSProperties}
      title={title}
      aria-label={title}
      onClick={(event) => {
        actions.handleChangeColor(index);
        // The engine goes on counting clicks across a chooser closed
        // quickly: a double-click right after one arrives as clicks 3 and
        // 4, and no dblclick event comes.
        if (event.detail > 2 && event.detail % 2 === 0) {
          openChooser();
        }
      }}
      onDoubleClick={openChooser}
    >
      {children}
      <input
        ref={input}
        type="color"
        className="toolbar__color-input"
        tabIndex={-1}
        aria-hidden="true"
        defaultValue={color.toLowerCase()}
        // React's change event fires for every intermediate input of the
        // chooser as well as for its final choice.
        onChange={(event) => onPick(event.currentTarget.value)}
      />
    </button>
  );
}

export function StrokeRange({ className }: { className?: string }) {
  const { width, maxStroke, fill, changeWidth, tips } = useToolbarView();
  return (
    <input
      type="range"
      className={className ?? "toolbar__stroke-range"}
      min={1}
      max={maxStroke}
      step={1}
      value={width}
      title={strokeTitle(tips, width)}
      aria-label={strokeTitle(tips, width)}
      style={{ "--stroke-fill": `${fill}%` } as CSSProperties}
      onChange={(event) => changeWidth(Number(event.currentTarget.value))}
    />
  );
}

export type ActionName =
  "undo" | "redo" | "clear" | "whiteboard" | "screenshot" | "settings" | "close";

// The actions a layout offers, in order; undo, redo, clear and whiteboard
// only when the root gives their handler.
export function useActions(names: readonly ActionName[]) {
  const { t } = useToolbarView();
  const Icons = useToolbarIcons();
  const actions = useToolbarActions();
  const { canUndo, canRedo } = useHistory();
  const showWhiteboard = useShowWhiteboard();
  const all = {
    undo: actions.handleUndo && {
      title: t("tool.undo"),
      Icon: Icons.undo,
      onClick: actions.handleUndo,
      disabled: !canUndo,
    },
    redo: actions.handleRedo && {
      title: t("tool.redo"),
      Icon: Icons.redo,
      onClick: actions.handleRedo,
      disabled: !canRedo,
    },
    clear: actions.handleReset && {
      title: t("tool.clear"),
      Icon: Icons.trash,
      onClick: actions.handleReset,
    },
    whiteboard: actions.handleToggleWhiteboard && {
      title: t("tool.whiteboard"),
      Icon: Icons.easel,
      onClick: actions.handleToggleWhiteboard,
      active: showWhiteboard,
    },
    screenshot: {
      title: t("tool.screenshot"),
      Icon: Icons.camera,
      onClick: actions.invokeScreenshot,
    },
    settings: {
      title: t("tool.settings"),
      Icon: Icons.gear,
      onClick: () => void actions.invokeOpenSettings(),
    },
    close: {
      title: t("tool.close"),
      Icon: Icons.closeCircle,
      onClick: () => void actions.handleCloseToolBar(),
      close: true,
    },
  };
  return names.flatMap((name) => {
    const action = all[name];
    return action ? [{ name, disabled: false, active: false, close: false, ...action }] : [];
  });
}
