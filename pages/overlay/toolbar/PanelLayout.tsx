// The card layout: a header with the grip and the action buttons, then the
// tools, colours and strokes in titled sections, and a collapse button.
import { formatAccelerator } from "../../shared/pageHelpers";
import {
  useActiveColorIndex,
  useActiveTool,
  useCustomColors,
  usePalette,
  useToolbarIcons,
} from "./toolbarSource";
import { useToolbarView } from "./toolbarView";
import { StrokeRange, SubmenuDot, Swatch, ToolIcon, useActions, useAnchorProps } from "./parts";
import { GripDots } from "./toolbarIcons";
import {
  COLOR_INDICES,
  colorItemKey,
  isWhiteSwatch,
  itemShortcut,
  nearestPreset,
  presetBarHeight,
  presetsUpTo,
  STROKE_ITEM_KEY,
  TOOL_TABLE,
  toolTitle,
  type ToolDef,
} from "./toolbarModel";

function ToolTile({ def }: { def: ToolDef }) {
  const { t, tips, items, chooseTool } = useToolbarView();
  const activeTool = useActiveTool();
  const anchor = useAnchorProps(def);
  const shortcut = itemShortcut(items, def.itemKey);
  const title = toolTitle(tips, def);
  return (
    <button
      type="button"
      className={`toolbar__panel-tool-tile${activeTool === def.id ? " active" : ""}`}
      title={title}
      aria-label={title}
      onClick={() => chooseTool(def.id)}
      {...anchor}
    >
      {shortcut !== "" && (
        <span className="toolbar__panel-shortcut">{formatAccelerator(shortcut)}</span>
      )}
      {def.submenuKey !== null && <SubmenuDot />}
      <span className="toolbar__icon">
        <ToolIcon id={def.id} />
      </span>
      <span className="toolbar__panel-label">{t(def.labelKey)}</span>
    </button>
  );
}

export function PanelHeaderActions() {
  const actions = useActions([
    "undo",
    "redo",
    "clear",
    "whiteboard",
    "screenshot",
    "settings",
    "close",
  ]);
  return (
    <div className="toolbar__panel-actions">
      {actions.map((a) => (
        <button
          key={a.name}
          type="button"
          className={[
            "toolbar__panel-action-btn",
            a.close ? "btn-close" : "",
            a.active ? "active" : "",
          ]
            .filter(Boolean)
            .join(" ")}
          title={a.title}
          aria-label={a.title}
          disabled={a.disabled}
          onMouseDown={(event) => event.stopPropagation()}
          onClick={a.onClick}
        >
          <a.Icon size={16} />
        </button>
      ))}
    </div>
  );
}

export function PanelLayout() {
  const { t, shown, startDrag, panelCollapsed, togglePanel, width, maxStroke, changeWidth } =
    useToolbarView();
  const activeColorIndex = useActiveColorIndex();
  const customColors = useCustomColors();
  const palette = usePalette();
  const Icons = useToolbarIcons();
  const tools = TOOL_TABLE.filter((d) => shown(d.itemKey));
  const colors = COLOR_INDICES.filter((i) => shown(colorItemKey(i)));
  const presets = presetsUpTo(maxStroke);
  const nearest = nearestPreset(width, presets);
  return (
    <div className="toolbar__panel">
      <div className="toolbar__panel-header" onMouseDown={startDrag}>
        <span className="toolbar__brand">
          <GripDots label={t("settings.toolbarBrand.grip")} />
        </span>
        <PanelHeaderActions />
      </div>
      {!panelCollapsed && tools.length > 0 && (
        <section className="toolbar__panel-section">
          <h3 className="toolbar__panel-title">{t("settings.toolsSection")}</h3>
          <div className="toolbar__panel-tools">
            {tools.map((def) => (
              <ToolTile key={def.id} def={def} />
            ))}
          </div>
        </section>
      )}
      {!panelCollapsed && colors.length > 0 && (
        <section className="toolbar__panel-section">
          <h3 className="toolbar__panel-title">{t("settings.colorsSection")}</h3>
          <div className="toolbar__panel-colors">
            {colors.map((i) => (
              <Swatch
                key={i}
                index={i}
                size={24}
                className={activeColorIndex === i ? "active" : undefined}
              >
                {activeColorIndex === i && (
                  <span
                    className={`toolbar__check${isWhiteSwatch(i, customColors, palette) ? " is-dark" : ""}`}
                  >
                    <Icons.check size={14} weight="bold" />
                  </span>
                )}
              </Swatch>
            ))}
          </div>
        </section>
      )}
      {!panelCollapsed && shown(STROKE_ITEM_KEY) && (
        <section className="toolbar__panel-section">
          <h3 className="toolbar__panel-title">
            {t("settings.strokesSection")}
            <span className="toolbar__panel-value">{width}px</span>
          </h3>
          <div className="toolbar__panel-presets">
            {presets.map((preset) => (
              <button
                key={preset}
                type="button"
                className={`toolbar__panel-preset${preset === nearest ? " active" : ""}`}
                title={`${preset}px`}
                aria-label={`${preset}px`}
                onClick={() => changeWidth(preset)}
              >
                <span style={{ height: presetBarHeight(preset) }} />
              </button>
            ))}
          </div>
          <StrokeRange className="toolbar__stroke-range toolbar__panel-range" />
        </section>
      )}
      <button type="button" className="toolbar__panel-collapse-btn" onClick={togglePanel}>
        {panelCollapsed ? <Icons.chevronDown size={14} /> : <Icons.chevronUp size={14} />}
        <span>{panelCollapsed ? t("tool.expand") : t("tool.collapse")}</span>
      </button>
    </div>
  );
}
