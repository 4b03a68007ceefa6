// The view facts the engine acts on. They live in the overlay's view store
// above the engine, which hands the engine this port when it builds it: the
// keys show and hide the toolbar, the whiteboard and the drawings, cycle the
// toolbar's orientation and step the app scale; new figures take their
// colours from the palette; the toolbar save sends the toolbar's place and
// visibility; the native events hide the toolbar for a screenshot and bring
// the update notice.
import type { Settings, StoredSettings } from "../../../shared/settings";
import type { Listener } from "./createStore";
import type { Palette } from "./engineApi";
import type { Point } from "./overlayState";

export type EngineViewKey =
  | "show_tool_bar"
  | "show_whiteboard"
  | "show_drawings"
  | "toolbar_orientation"
  | "app_scale"
  | "key_binding_toggle_toolbar_orientation"
  | "custom_colors";

export type UpdateNotice = Record<string, unknown>;

export type EngineView = Pick<Settings, EngineViewKey> & {
  // The toolbar's place (the settings' `tool_bar_x` and `tool_bar_y`), one
  // point: a drag moves both, and a refresh carrying either makes a new one,
  // which the toolbar save counts as a change.
  position: Point;
  // The built-in colours with `custom_colors` laid over them: what figures
  // without a colour of their own are painted in and new figures take.
  palette: Palette;
  hiddenForScreenshot: boolean;
  updateNotice: UpdateNotice | null;
  // A save the native side refused because the file is too large (made so
  // by hand): shown until closed, once a page.
  saveRefused: string | null;
};

export interface ViewPort {
  view(): Readonly<EngineView>;
  // Shallow merge; a change that changes nothing notifies nobody.
  change(patch: Partial<EngineView>): void;
  subscribe(listener: Listener): () => void;
  // Reads a refresh payload into the view by its own rules.
  refresh(payload: StoredSettings): void;
}
