// The in-place editor of a text figure. A module of its own, fetched when the
// text tool is chosen or an editor opens. It shows the text where it will be
// drawn and hands the typed text back once, when it loses the focus.
import "./TextEditor.css";
import { useEffect, useLayoutEffect, useRef, type CSSProperties, type KeyboardEvent } from "react";
import {
  FIGURE_DEFAULTS,
  isRainbowIndex,
  paletteColorOf,
  RAINBOW_HUE_STEP,
  rainbowGradientColors,
  widthPreset,
  type Palette,
  type TextEditorRecord,
} from "./engine";

export interface TextEditorProps {
  textEditorContainer: TextEditorRecord;
  handleTextEditorBlur: (text: string) => void;
  // The colours the text is shown in while typed, as it will be drawn.
  palette: Palette;
}

function decorationOf(record: TextEditorRecord): string {
  if (record.underline && record.strikethrough) return "underline line-through";
  if (record.underline) return "underline";
  if (record.strikethrough) return "line-through";
  return "none";
}

export function editorStyle(record: TextEditorRecord, palette: Palette): CSSProperties {
  const [x, y] = record.startAt;
  return {
    position: "fixed",
    top: `${y}px`,
    left: `${x}px`,
    color: paletteColorOf(palette, record.colorIndex, record.rainbowColorDeg),
    fontSize: `${record.fontSize || widthPreset(record.widthIndex).font_size}px`,
    fontFamily: record.fontFamily || FIGURE_DEFAULTS.text.fontFamily,
    fontWeight: record.bold ? "bold" : "normal",
    fontStyle: record.italic ? "italic" : "normal",
    textDecoration: decorationOf(record),
    transform: `scale(${record.scale})`,
    transformOrigin: "top left",
  };
}

// Rainbow text shows a top-to-bottom gradient through the glyphs, one that
// grows with the lines.
function applyRainbow(element: HTMLElement, record: TextEditorRecord): void {
  if (!isRainbowIndex(record.colorIndex)) {
    return;
  }
  const height = element.offsetHeight;
  const [, colors] = rainbowGradientColors(
    [0, 0],
    [0, height],
    record.rainbowColorDeg,
    RAINBOW_HUE_STEP,
  );
  element.style.backgroundImage = `linear-gradient(to bottom, ${colors.join(", ")})`;
  element.style.backgroundClip = "text";
  element.style.setProperty("-webkit-background-clip", "text");
  element.style.color = "transparent";
}

function selectAll(element: HTMLElement): void {
  const selection = window.getSelection();
  if (selection === null) return;
  const range = document.createRange();
  range.selectNodeContents(element);
  selection.removeAllRanges();
  selection.addRange(range);
}

function plainText(element: HTMLElement): string {
  return element.innerText ?? element.textContent ?? "";
}

export function TextEditor({
  textEditorContainer: record,
  handleTextEditorBlur,
  palette,
}: TextEditorProps) {
  const ref = useRef<HTMLDivElement>(null);
  const started = useRef(false);
  const ended = useRef(false);
  const latest = useRef(record);
  useLayoutEffect(() => {
    latest.current = record;
  });

  useEffect(() => {
    const element = ref.current;
    if (element === null) return;
    if (!record.isActive) {
      element.blur();
      return;
    }
    // The focus first: focusing may move the caret, the selection comes after.
    element.focus();
    if (!started.current) {
      started.current = true;
      if (record.text !== "") {
        element.textContent = record.text;
        selectAll(element);
        applyRainbow(element, latest.current);
      }
    }
  }, [record.isActive, record.text]);

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.key === "Escape") {
      event.preventDefault();
      event.currentTarget.blur();
    }
  };

  const onBlur = () => {
    if (ended.current || ref.current === null) return;
    ended.current = true;
    handleTextEditorBlur(plainText(ref.current));
  };

  return (
    <div
      id="contentEditable"
      ref={ref}
      contentEditable="plaintext-only"
      suppressContentEditableWarning
      spellCheck={false}
      style={editorStyle(record, palette)}
      onKeyDown={onKeyDown}
      onInput={(event) => applyRainbow(event.currentTarget, latest.current)}
      onBlur={onBlur}
    />
  );
}

export default TextEditor;
