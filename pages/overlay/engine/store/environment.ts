// What the engine needs from the world, passed in so a test can run it with a
// fake bridge, a fixed clock and no canvas.
import type { ElectronApi } from "../../../shared/pageBridge";
import type { FrameScheduler } from "./scheduler";

export type OverlayBridge = Pick<
  ElectronApi,
  | "invokeSetSettings"
  | "setToolbarOrientation"
  | "invokeOpenSettings"
  | "invokeQuitApp"
  | "invokeHideApp"
  | "takeScreenshot"
  | "openExternal"
>;

export interface MeasureOptions {
  fontSize?: number;
  fontFamily?: string;
  bold?: boolean;
  italic?: boolean;
}

export interface OverlayEnvironment {
  bridge: OverlayBridge;
  now(): number;
  random(): number;
  // A new figure, trail or ripple id.
  newId(): number;
  log(line: string): void;
  logError(line: string, error: unknown): void;
  measureText(text: string, widthIndex: number, options: MeasureOptions): [number, number];
  // When trail points are aged; animation frames when absent.
  frames?: FrameScheduler;
}
