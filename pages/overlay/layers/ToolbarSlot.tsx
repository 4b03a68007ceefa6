// The floating toolbar's place in the layer tree. The toolbar is built apart;
// until it lands this slot renders nothing and nothing depends on it. The
// toolbar's props come from `useToolbarProps(app)`.
import type { OverlayController } from "../engine/interaction/controller";

export interface ToolbarSlotProps {
  app: OverlayController;
}

export function ToolbarSlot(props: ToolbarSlotProps) {
  void props;
  return null;
}
