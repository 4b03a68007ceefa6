// The expanding red ring of each laser click. A module of its own, fetched
// once the overlay first shows its drawings.
import "./RippleEffect.css";

export interface RippleRecord {
  id: number;
  points: readonly number[];
}

export interface RippleEffectProps {
  rippleEffects: readonly RippleRecord[];
}

export function RippleEffect({ rippleEffects }: RippleEffectProps) {
  return (
    // "ripple-layer" is the layer's name for the page's tests.
    <div id="ripple-wrapper" className="ripple-layer" aria-hidden="true">
      {rippleEffects.map((ripple) => (
        <div
          key={ripple.id}
          className="ripple-loader"
          style={{ top: `${ripple.points[1] ?? 0}px`, left: `${ripple.points[0] ?? 0}px` }}
        >
          <span />
        </div>
      ))}
    </div>
  );
}

export default RippleEffect;
