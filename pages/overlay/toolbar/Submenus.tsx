// The option popovers (text, arrow, line, shape, rainbow) and the stroke
// panel, placed beside their buttons after each layout pass.
import {
  useEffect,
  useLayoutEffect,
  useState,
  type CSSProperties,
  type MouseEvent,
  type ReactNode,
} from "react";
import {
  useActiveColorIndex,
  useActiveFigure,
  useActiveTool,
  useArrowSettings,
  useLineStyle,
  useRainbowSettings,
  useShapeSettings,
  useTextSettings,
  useToolbarActions,
  useToolbarIcons,
} from "./toolbarSource";
import { ARROW_HEAD_TYPES, FIGURE_DEFAULTS, FONT_SIZE_BOUNDS, type ArrowHeadType } from "../engine";
import { useToolbarView } from "./toolbarView";
import { StrokeRange } from "./parts";
import { placePopover, sameStyle, type PopoverStyle } from "./submenuPlacement";
import { StrokeWidthIcon } from "./toolbarIcons";
import { STROKE_ITEM_KEY, TOOL_TABLE, type PopoverKey, type ToolId } from "./toolbarModel";
import type { LineStyle } from "./toolbarTypes";
import { POPOVER_KEYS, usePresence } from "./useSubmenus";

const stop = (event: MouseEvent) => event.stopPropagation();
const clamp = (v: number, low: number, high: number) => Math.min(high, Math.max(low, v));
const MIN_FONT_SIZE = FONT_SIZE_BOUNDS.min;
const MAX_FONT_SIZE = FONT_SIZE_BOUNDS.max;
const MAX_LISTED_FONTS = 100;

// A popover edit picks its tool, unless a figure of that kind is selected:
// switching tools would drop the selection and the next edit would miss it.
function useEnsureTool() {
  const figure = useActiveFigure();
  const activeTool = useActiveTool();
  const { handleChangeTool } = useToolbarActions();
  return (tool: ToolId, kinds: readonly string[]) => {
    if (activeTool !== tool && !(figure !== null && kinds.includes(figure.type))) {
      handleChangeTool(tool);
    }
  };
}

function Popover({
  name,
  style,
  children,
}: {
  name: PopoverKey;
  style: PopoverStyle | undefined;
  children: ReactNode;
}) {
  const { submenus } = useToolbarView();
  const presence = usePresence(submenus.state.flags[name]);
  if (presence === null) {
    return null;
  }
  const css: Record<string, string | number> = {};
  if (style?.left !== undefined) css.left = style.left;
  if (style?.top !== undefined) css.top = style.top;
  if (style?.arrowOffset !== undefined) css["--arrow-offset"] = `${style.arrowOffset}px`;
  if (style?.wheelArcRadius !== undefined) css["--wheel-arc-radius"] = style.wheelArcRadius;
  const classes = [
    "toolbar__submenu",
    "toolbar__submenu--popover",
    `toolbar__submenu--${name}`,
    presence === "open" ? "is-open" : "is-closing",
    style?.arrowEdge !== undefined ? `arrow-${style.arrowEdge}` : "",
  ];
  const focus = name === "text" ? submenus.textFocusHandlers : {};
  return (
    <div
      className={classes.filter(Boolean).join(" ")}
      style={css as CSSProperties}
      onMouseDown={stop}
      {...submenus.popoverHandlers}
      {...focus}
    >
      <span className="toolbar__submenu-arrow" aria-hidden="true" />
      <div className="toolbar__submenu-content">{children}</div>
    </div>
  );
}

const Separator = () => <span className="toolbar__submenu-separator" aria-hidden="true" />;

const DASHES: Record<LineStyle, string | undefined> = {
  solid: undefined,
  dashed: "7 5",
  dotted: "0.5 6",
};

function LineStyleGroup({ onChange }: { onChange(style: LineStyle): void }) {
  const { t } = useToolbarView();
  const current = useLineStyle();
  return (
    <>
      <span className="toolbar__submenu-label">{t("lineStyle.title")}</span>
      <div className="toolbar__submenu-group">
        {(["solid", "dashed", "dotted"] as const).map((style) => (
          <button
            key={style}
            type="button"
            className={`toolbar__submenu-btn${current === style ? " active" : ""}`}
            title={t(`lineStyle.${style}`)}
            aria-label={t(`lineStyle.${style}`)}
            onClick={() => onChange(style)}
          >
            <svg width="34" height="14" viewBox="0 0 34 14" aria-hidden="true">
              <path
                d="M2 7 L32 7"
                stroke="currentColor"
                strokeWidth="3"
                strokeLinecap="round"
                strokeDasharray={DASHES[style]}
              />
            </svg>
          </button>
        ))}
      </div>
    </>
  );
}

function ToggleButton(props: { on: boolean; title: string; onClick(): void; children: ReactNode }) {
  return (
    <button
      type="button"
      className={`toolbar__submenu-btn${props.on ? " active" : ""}`}
      title={props.title}
      aria-label={props.title}
      aria-pressed={props.on}
      onClick={props.onClick}
    >
      {props.children}
    </button>
  );
}

// Whole numbers within 8..120, or nothing.
export function parseFontSize(text: string): number | undefined {
  if (!/^\s*-?\d+(\.\d+)?\s*$/.test(text)) {
    return undefined;
  }
  return clamp(Math.round(Number(text)), MIN_FONT_SIZE, MAX_FONT_SIZE);
}

function FontSizeBox({ value, onCommit }: { value: number; onCommit(size: number): void }) {
  const [draft, setDraft] = useState<string | null>(null);
  const commit = () => {
    const size = draft === null ? undefined : parseFontSize(draft);
    if (size !== undefined && size !== value) {
      onCommit(size);
    }
    setDraft(null);
  };
  return (
    <input
      type="number"
      className="toolbar__submenu-input toolbar__font-size"
      min={MIN_FONT_SIZE}
      max={MAX_FONT_SIZE}
      step={1}
      value={draft ?? String(value)}
      onChange={(event) => {
        const text = event.currentTarget.value;
        setDraft(text);
        // Typing "1" on the way to "14" must not set 8: only values already
        // inside the range apply while typing; the rest waits for Enter or blur.
        const size = Number(text);
        if (
          /^\d+$/.test(text.trim()) &&
          size >= MIN_FONT_SIZE &&
          size <= MAX_FONT_SIZE &&
          size !== value
        ) {
          onCommit(size);
        }
      }}
      onBlur={commit}
      onKeyDown={(event) => {
        if (event.key === "Enter") {
          commit();
        }
      }}
    />
  );
}

function TextPopover({ style }: { style: PopoverStyle | undefined }) {
  const { t, submenus, fonts } = useToolbarView();
  const { handleChangeTextSettings } = useToolbarActions();
  const ensureTool = useEnsureTool();
  const [search, setSearch] = useState("");
  const listOpen = submenus.state.fontListOpen;
  const settings = useTextSettings();
  const Icons = useToolbarIcons();
  const change = (patch: Partial<typeof settings>) => {
    ensureTool("text", ["text"]);
    handleChangeTextSettings({ ...settings, ...patch });
  };
  // A press anywhere else on the page closes the list; presses inside the
  // popover stop before they reach the document.
  const { setFontListOpen, dismissFontList } = submenus;
  useEffect(() => {
    if (!listOpen) {
      return undefined;
    }
    document.addEventListener("mousedown", dismissFontList);
    return () => document.removeEventListener("mousedown", dismissFontList);
  }, [listOpen, dismissFontList]);
  const placeholder = t("tool.searchFont");
  const needle = search.toLowerCase();
  const listed = fonts
    .filter((family) => family.toLowerCase().includes(needle))
    .slice(0, MAX_LISTED_FONTS);
  const family = settings.fontFamily || FIGURE_DEFAULTS.text.fontFamily;
  return (
    <Popover name="text" style={style}>
      <div className="toolbar__font-combobox">
        <input
          type="text"
          className="toolbar__submenu-input toolbar__font-search"
          value={listOpen ? search : family}
          placeholder={placeholder === "tool.searchFont" ? "Search font..." : placeholder}
          onChange={(event) => {
            setSearch(event.currentTarget.value);
            setFontListOpen(true);
          }}
          onFocus={() => {
            setSearch("");
            setFontListOpen(true);
          }}
        />
        <button
          type="button"
          className="toolbar__font-dropdown-toggle"
          aria-label={placeholder === "tool.searchFont" ? "Search font..." : placeholder}
          onClick={() => setFontListOpen(!listOpen)}
        >
          <Icons.dragGrip size={14} />
        </button>
        {listOpen && (
          <ul className="toolbar__font-dropdown" role="listbox">
            {listed.map((name) => (
              <li
                key={name}
                role="option"
                aria-selected={name === family}
                className={name === family ? "active" : undefined}
                style={{ fontFamily: name }}
                onClick={() => {
                  change({ fontFamily: name });
                  setFontListOpen(false);
                }}
              >
                {name}
              </li>
            ))}
          </ul>
        )}
      </div>
      <FontSizeBox
        value={settings.fontSize || FIGURE_DEFAULTS.text.fontSize}
        onCommit={(fontSize) => change({ fontSize })}
      />
      <Separator />
      <ToggleButton
        on={settings.bold}
        title="Bold"
        onClick={() => change({ bold: !settings.bold })}
      >
        <Icons.bold size={16} />
      </ToggleButton>
      <ToggleButton
        on={settings.italic}
        title="Italic"
        onClick={() => change({ italic: !settings.italic })}
      >
        <Icons.italic size={16} />
      </ToggleButton>
      <ToggleButton
        on={settings.underline}
        title="Underline"
        onClick={() => change({ underline: !settings.underline })}
      >
        <Icons.underline size={16} />
      </ToggleButton>
      <ToggleButton
        on={settings.strikethrough}
        title="Strikethrough"
        onClick={() => change({ strikethrough: !settings.strikethrough })}
      >
        <Icons.strikethrough size={16} />
      </ToggleButton>
    </Popover>
  );
}

// A head type without its icon or title does not compile.
const HEAD_ICONS: Record<ArrowHeadType, ReactNode> = {
  arrow: <path d="M2 7 L12 7 L8 3 M12 7 L8 11" />,
  triangle: (
    <>
      <path d="M2 7 L9 7" />
      <polygon points="9,2 16,7 9,12" fill="currentColor" />
    </>
  ),
  circle: (
    <>
      <path d="M2 7 L10 7" />
      <circle cx="13" cy="7" r="4" fill="currentColor" />
    </>
  ),
  diamond: (
    <>
      <path d="M2 7 L8 7" />
      <polygon points="12,1 18,7 12,13 6,7" fill="currentColor" />
    </>
  ),
};

const HEAD_TITLES = {
  arrow: "arrow.headArrow",
  triangle: "arrow.headTriangle",
  circle: "arrow.headCircle",
  diamond: "arrow.headDiamond",
} as const satisfies Record<ArrowHeadType, string>;

function HeadSvg({ width, children }: { width: number; children: ReactNode }) {
  return (
    <svg
      width={width}
      height="14"
      viewBox={`0 0 ${width} 14`}
      fill="none"
      stroke="currentColor"
      strokeWidth="2"
      strokeLinecap="round"
      strokeLinejoin="round"
      aria-hidden="true"
    >
      {children}
    </svg>
  );
}

function ArrowPopover({ style }: { style: PopoverStyle | undefined }) {
  const { t } = useToolbarView();
  const actions = useToolbarActions();
  const ensureTool = useEnsureTool();
  const settings = useArrowSettings();
  const change = (patch: Partial<typeof settings>) => {
    ensureTool("arrow", ["arrow"]);
    actions.handleChangeArrowSettings({ ...settings, ...patch });
  };
  return (
    <Popover name="arrow" style={style}>
      <div className="toolbar__submenu-group">
        <ToggleButton
          on={!settings.doubleHead}
          title={t("arrow.singleHead")}
          onClick={() => change({ doubleHead: false })}
        >
          <HeadSvg width={20}>
            <path d="M2 7 L14 7 L10 3 M14 7 L10 11" />
          </HeadSvg>
        </ToggleButton>
        <ToggleButton
          on={settings.doubleHead === true}
          title={t("arrow.doubleHead")}
          onClick={() => change({ doubleHead: true })}
        >
          <HeadSvg width={20}>
            <path d="M6 3 L2 7 L6 11 M14 3 L18 7 L14 11 M2 7 L18 7" />
          </HeadSvg>
        </ToggleButton>
      </div>
      <Separator />
      <div className="toolbar__submenu-group">
        {ARROW_HEAD_TYPES.map((head) => (
          <ToggleButton
            key={head}
            on={settings.headType === head}
            title={t(HEAD_TITLES[head])}
            onClick={() => change({ headType: head })}
          >
            <HeadSvg width={18}>{HEAD_ICONS[head]}</HeadSvg>
          </ToggleButton>
        ))}
      </div>
      <Separator />
      <LineStyleGroup
        onChange={(lineStyle) => {
          ensureTool("arrow", ["arrow"]);
          actions.handleChangeLineStyle(lineStyle);
        }}
      />
    </Popover>
  );
}

function LinePopover({ style }: { style: PopoverStyle | undefined }) {
  const actions = useToolbarActions();
  const ensureTool = useEnsureTool();
  return (
    <Popover name="line" style={style}>
      <LineStyleGroup
        onChange={(lineStyle) => {
          ensureTool("line", ["line"]);
          actions.handleChangeLineStyle(lineStyle);
        }}
      />
    </Popover>
  );
}

// The tools whose button opens the shape popover: the kinds it changes.
const SHAPES = TOOL_TABLE.filter((row) => row.submenuKey === "shape").map((row) => row.id);

function ShapePopover({ style }: { style: PopoverStyle | undefined }) {
  const { t, submenus } = useToolbarView();
  const actions = useToolbarActions();
  const ensureTool = useEnsureTool();
  const settings = useShapeSettings();
  const anchor = submenus.state.anchor;
  // The popover acts for the shape it was opened from, else the rectangle.
  const tool = SHAPES.find((id) => id === anchor) ?? "rectangle";
  const opacity = typeof settings.fillOpacity === "number" ? settings.fillOpacity : 50;
  const change = (patch: Partial<typeof settings>) => {
    ensureTool(tool, SHAPES);
    actions.handleChangeShapeSettings({ ...settings, ...patch });
  };
  const Icons = useToolbarIcons();
  return (
    <Popover name="shape" style={style}>
      <ToggleButton
        on={settings.hasFill}
        title={t("shape.fill")}
        onClick={() => change({ hasFill: !settings.hasFill })}
      >
        <Icons.paintBucket size={16} />
      </ToggleButton>
      <span className="toolbar__submenu-label">{opacity}%</span>
      <input
        type="range"
        className={`toolbar__submenu-slider${settings.hasFill ? "" : " disabled"}`}
        min={0}
        max={100}
        step={1}
        value={opacity}
        disabled={!settings.hasFill}
        style={{ "--stroke-fill": `${clamp(opacity, 0, 100)}%` } as CSSProperties}
        onChange={(event) => change({ fillOpacity: Math.round(Number(event.currentTarget.value)) })}
      />
      <Separator />
      <LineStyleGroup
        onChange={(lineStyle) => {
          ensureTool(tool, SHAPES);
          actions.handleChangeLineStyle(lineStyle);
        }}
      />
    </Popover>
  );
}

const SPEEDS = [
  [0.5, "rainbow.slow", "slowPlay"],
  [1, "rainbow.normal", "play"],
  [2, "rainbow.fast", "fastForward"],
] as const;

function RainbowPopover({ style }: { style: PopoverStyle | undefined }) {
  const { t } = useToolbarView();
  const actions = useToolbarActions();
  const Icons = useToolbarIcons();
  const activeColorIndex = useActiveColorIndex();
  const rainbowSettings = useRainbowSettings();
  const speed = rainbowSettings?.speed;
  const shown = typeof speed === "number" ? speed : 1;
  const change = (next: number) => {
    if (activeColorIndex !== 0) {
      actions.handleChangeColor(0);
    }
    actions.handleChangeRainbowSettings({ ...rainbowSettings, speed: next });
  };
  return (
    <Popover name="rainbow" style={style}>
      <div className="toolbar__submenu-group toolbar__submenu-group--speed">
        {SPEEDS.map(([value, key, icon]) => {
          const Icon = Icons[icon];
          return (
            <ToggleButton
              key={value}
              on={speed === value || (value === 1 && speed === undefined)}
              title={t(key)}
              onClick={() => change(value)}
            >
              <Icon size={16} />
            </ToggleButton>
          );
        })}
      </div>
      <span className="toolbar__submenu-label toolbar__submenu-label--small">
        {t("rainbow.slow")}
      </span>
      <input
        type="range"
        className="toolbar__submenu-slider"
        min={0.25}
        max={16}
        step={0.25}
        value={shown}
        style={
          {
            "--stroke-fill": `${clamp(((shown - 0.25) / (16 - 0.25)) * 100, 0, 100)}%`,
          } as CSSProperties
        }
        onChange={(event) => change(Number(event.currentTarget.value))}
      />
      <span className="toolbar__submenu-label toolbar__submenu-label--small">
        {t("rainbow.fast")}
      </span>
      <span className="toolbar__submenu-label">{shown}x</span>
    </Popover>
  );
}

function StrokeSubmenu() {
  const { submenus, width } = useToolbarView();
  const presence = usePresence(submenus.state.flags.stroke);
  if (presence === null) {
    return null;
  }
  return (
    <div
      className={`toolbar__submenu toolbar__submenu--stroke ${presence === "open" ? "is-open" : "is-closing"}`}
      style={{ top: submenus.state.strokeTop }}
      onMouseDown={stop}
    >
      <div className="toolbar__submenu-content">
        <StrokeWidthIcon size={18} />
        <StrokeRange />
        <span className="toolbar__stroke-value">{width}px</span>
      </div>
    </div>
  );
}

// Places the open popover against its remembered button after layout and
// before paint; a style is replaced only when a value differs.
function usePopoverPlacement(): Partial<Record<PopoverKey, PopoverStyle>> {
  const view = useToolbarView();
  const {
    submenus,
    rootRef,
    orientation,
    scale,
    windowSize,
    drawnAt,
    panelCollapsed,
    wheelCollapsed,
  } = view;
  const [styles, setStyles] = useState<Partial<Record<PopoverKey, PopoverStyle>>>({});
  const open = POPOVER_KEYS.find((key) => submenus.state.flags[key]);
  const anchor = submenus.state.anchor;
  useLayoutEffect(() => {
    const root = rootRef.current;
    if (open === undefined || anchor === null || root === null) {
      return;
    }
    const anchorEl = root.querySelector<HTMLElement>(`[data-anchor="${anchor}"]`);
    const popover = root.querySelector<HTMLElement>(`.toolbar__submenu--${open}`);
    if (anchorEl === null || popover === null) {
      return;
    }
    const toolbar = root.getBoundingClientRect();
    const next = placePopover({
      orientation,
      toolbar,
      toolbarLayout: { width: root.offsetWidth, height: root.offsetHeight },
      anchor: anchorEl.getBoundingClientRect(),
      popover: { width: popover.offsetWidth, height: popover.offsetHeight },
      scale: scale,
      window: { width: window.innerWidth, height: window.innerHeight },
    });
    if (!sameStyle(styles[open], next)) {
      setStyles((s) => ({ ...s, [open]: next }));
    }
  }, [
    rootRef,
    open,
    anchor,
    orientation,
    scale,
    drawnAt.x,
    drawnAt.y,
    windowSize,
    panelCollapsed,
    wheelCollapsed,
    styles,
  ]);
  return styles;
}

export function Submenus() {
  const { orientation, shown } = useToolbarView();
  const styles = usePopoverPlacement();
  return (
    <>
      <TextPopover style={styles.text} />
      <ArrowPopover style={styles.arrow} />
      <LinePopover style={styles.line} />
      <ShapePopover style={styles.shape} />
      <RainbowPopover style={styles.rainbow} />
      {(orientation === "vertical" || orientation === "wheel") && shown(STROKE_ITEM_KEY) && (
        <StrokeSubmenu />
      )}
    </>
  );
}
