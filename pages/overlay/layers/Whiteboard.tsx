// The board behind the drawings: the standard whiteboard with its pattern, or
// the chalkboard, which ignores the whiteboard colours.
import { whiteboardBackgroundStyle } from "./whiteboardBackground";

export interface WhiteboardProps {
  whiteboardStyle: string;
  backgroundColor: string;
  patternColor: string;
  patternStyle: string;
}

export function Whiteboard({
  whiteboardStyle,
  backgroundColor,
  patternColor,
  patternStyle,
}: WhiteboardProps) {
  if (whiteboardStyle === "chalkboard") {
    return (
      <div id="whiteboard" className="whiteboard--chalkboard" aria-hidden="true">
        <div className="chalkboard-frame">
          <div className="chalkboard-surface" />
          <div className="chalkboard-tray">
            <span className="chalkboard-chalk chalkboard-chalk--white" />
            <span className="chalkboard-chalk chalkboard-chalk--yellow" />
            <span className="chalkboard-chalk chalkboard-chalk--blue" />
          </div>
        </div>
      </div>
    );
  }
  return (
    <div
      id="whiteboard"
      style={whiteboardBackgroundStyle(backgroundColor, patternColor, patternStyle)}
    />
  );
}

export function DrawingBorder() {
  return <div id="zone_borders" />;
}
