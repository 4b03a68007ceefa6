// The icon set given to the toolbar and the cursor: one glyph per role, named
// by the role.
import {
  ArrowRight,
  ArrowUUpLeft,
  ArrowUUpRight,
  CaretDown,
  CaretUp,
  Check,
  Presentation,
  Trash,
  Camera,
  Circle,
  Cursor,
  DotsSixVertical,
  Eraser,
  FastForward,
  Gear,
  Highlighter,
  LineSegment,
  MinusCircle,
  PaintBrush,
  PaintBucket,
  Play,
  PlayCircle,
  Scribble,
  Sparkle,
  Square,
  TextB,
  TextItalic,
  TextStrikethrough,
  TextT,
  TextUnderline,
  XCircle,
  type IconProps,
} from "@phosphor-icons/react";
import type { ComponentType } from "react";

export type Icon = ComponentType<IconProps>;

function FilledPointer(props: IconProps) {
  return <Cursor weight="fill" {...props} />;
}

function FilledUndo(props: IconProps) {
  return <ArrowUUpLeft weight="fill" {...props} />;
}

function FilledRedo(props: IconProps) {
  return <ArrowUUpRight weight="fill" {...props} />;
}

export const Icons = {
  dragGrip: DotsSixVertical,
  paintBucket: PaintBucket,
  slowPlay: PlayCircle,
  play: Play,
  fastForward: FastForward,
  pointer: Cursor,
  scribble: Scribble,
  square: Square,
  circle: Circle,
  arrowRight: ArrowRight,
  line: LineSegment,
  laser: Sparkle,
  closeCircle: XCircle,
  minusCircle: MinusCircle,
  eraser: Eraser,
  text: TextT,
  gear: Gear,
  pointerFilled: FilledPointer,
  paintBrush: PaintBrush,
  highlighter: Highlighter,
  camera: Camera,
  bold: TextB,
  italic: TextItalic,
  underline: TextUnderline,
  strikethrough: TextStrikethrough,
  undo: FilledUndo,
  redo: FilledRedo,
  trash: Trash,
  easel: Presentation,
  check: Check,
  chevronDown: CaretDown,
  chevronUp: CaretUp,
} satisfies Record<string, Icon>;
