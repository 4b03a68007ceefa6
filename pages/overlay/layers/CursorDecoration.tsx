// The small icon of the active tool that follows the pointer, in the active
// colour and sized by the active width, with the size badge of a Shift+wheel
// step. It follows the pointer by moving its element, without rendering.
import { useLayoutEffect, useRef } from "react";
import {
  RAINBOW_COLOR_NAME,
  WHITE_COLOR_NAME,
  WIDTH_TABLE,
  type OverlayController,
  type Palette,
} from "../engine";
import { useOverlayState, useSetting } from "../view/useOverlayState";
import { toolRow } from "../../shared/pageHelpers";
import { Icons } from "./icons";

export interface CursorPaint {
  fill: string;
  stroke: string;
  strokeWidth: string;
}

export function cursorPaint(tool: string, colorIndex: number, palette: Palette): CursorPaint {
  if (toolRow(tool)?.cursor === "plain") {
    return { fill: "#333", stroke: "#DDD", strokeWidth: "10" };
  }
  const entry = palette[colorIndex];
  if (entry?.name === RAINBOW_COLOR_NAME) {
    return { fill: "url(#svg-gradient)", stroke: "#777", strokeWidth: "10" };
  }
  return {
    fill: entry?.color ?? "#000000",
    stroke: entry?.name === WHITE_COLOR_NAME ? "#777" : "#FFF",
    strokeWidth: "20",
  };
}

const GRADIENT_STOPS: [string, string][] = [
  ["0%", "red"],
  ["20%", "orange"],
  ["40%", "yellow"],
  ["60%", "lime"],
  ["70%", "aqua"],
  ["90%", "blue"],
];

const placement = ({ x, y }: { x: number; y: number }) => `translate(${x + 15}px, ${y - 25}px)`;

export function CursorDecoration({ app }: { app: OverlayController }) {
  // The position is written straight to the element: following the pointer
  // renders nothing.
  const element = useRef<HTMLDivElement>(null);
  useLayoutEffect(() => {
    let last = app.store.getState().mouseCoordinates;
    const place = () => {
      const next = app.store.getState().mouseCoordinates;
      if (next !== last && element.current !== null) {
        last = next;
        element.current.style.transform = placement(next);
      }
    };
    return app.store.subscribe(place);
  }, [app.store]);
  const tool = useOverlayState(app.store, (s) => s.activeTool);
  const colorIndex = useOverlayState(app.store, (s) => s.activeColorIndex);
  const widthIndex = useOverlayState(app.store, (s) => s.activeWidthIndex);
  const label = useOverlayState(app.store, (s) => s.sizeFeedback?.label);
  const palette = useSetting("palette");
  const iconName = toolRow(tool)?.icon;
  const Glyph = iconName === undefined ? null : Icons[iconName];
  const paint = cursorPaint(tool, colorIndex, palette);
  return (
    <div
      id="cute_cursor"
      ref={element}
      style={{ transform: placement(app.store.getState().mouseCoordinates) }}
    >
      <svg width="0" height="0" aria-hidden="true">
        <defs>
          <linearGradient id="svg-gradient" gradientTransform="rotate(350)">
            {GRADIENT_STOPS.map(([offset, color]) => (
              <stop key={offset} offset={offset} stopColor={color} />
            ))}
          </linearGradient>
        </defs>
      </svg>
      {Glyph !== null && (
        <Glyph
          size={WIDTH_TABLE[widthIndex]?.icon_size ?? 14}
          color={paint.fill}
          stroke={paint.stroke}
          strokeWidth={paint.strokeWidth}
          paintOrder="stroke"
        />
      )}
      {label !== undefined && (
        <span className="cute-cursor__size-badge" aria-live="polite">
          {label}
        </span>
      )}
    </div>
  );
}
