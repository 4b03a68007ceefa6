// A headless driver for tests: the controller built on the view port it is
// handed (a port that is only memory unless the test brings one), with a fake
// bridge and pointer and key helpers. It needs no DOM; the clock is Date.now,
// so a test with fake timers moves it with the timers, and frames come every
// millisecond of that clock, so ageing is exact to the millisecond.
import { FIGURE_DEFAULTS, type FrameScheduler } from "../store/engineApi";
import type { OverlayBridge, OverlayEnvironment } from "../store/environment";
import { createMemoryViewPort } from "../store/memoryViewPort";
import type { OverlayState } from "../store/overlayState";
import type { SettingsObject } from "../store/settingsRules";
import type { EngineView, ViewPort } from "../store/viewPort";
import { createOverlayController, type OverlayController } from "./controller";
import type { KeyEventLike } from "./keyboard";

export interface BridgeCall {
  method: keyof OverlayBridge;
  args: unknown[];
}

export interface FakeBridge extends OverlayBridge {
  calls: BridgeCall[];
  // Methods whose promise rejects with this text.
  failing: Partial<Record<keyof OverlayBridge, string>>;
  callsOf(method: keyof OverlayBridge): unknown[][];
}

const METHODS: (keyof OverlayBridge)[] = [
  "invokeSetSettings",
  "setToolbarOrientation",
  "invokeOpenSettings",
  "invokeQuitApp",
  "invokeHideApp",
  "takeScreenshot",
  "openExternal",
];

export function createFakeBridge(): FakeBridge {
  const calls: BridgeCall[] = [];
  const failing: FakeBridge["failing"] = {};
  const bridge = { calls, failing } as FakeBridge;
  for (const method of METHODS) {
    (bridge as unknown as Record<string, unknown>)[method] = (...args: unknown[]) => {
      calls.push({ method, args });
      const failure = failing[method];
      return failure === undefined ? Promise.resolve(null) : Promise.reject(failure);
    };
  }
  bridge.callsOf = (method) => calls.filter((c) => c.method === method).map((c) => c.args);
  return bridge;
}

export interface KeyOptions {
  ctrl?: boolean;
  shift?: boolean;
  alt?: boolean;
  meta?: boolean;
  repeat?: boolean;
  code?: string;
  // AltGr held (the key's third level).
  altGraph?: boolean;
  target?: EventTarget | null;
  // The DOM event's time stamp (when the key went down).
  timeStamp?: number;
}

export interface Driver {
  app: OverlayController;
  port: ViewPort;
  // The drawing store's state and the view facts the engine acts on, as one.
  state(): OverlayState & EngineView;
  bridge: FakeBridge;
  logs: string[];
  disconnect(): void;
  down(x: number, y: number): void;
  // `shiftKey`: whether the pointer event says Shift was down.
  move(x: number, y: number, shiftKey?: boolean): void;
  // `releasedAt`: the release's event time, as the page gets it.
  up(x: number, y: number, releasedAt?: number): void;
  // Down at the first point, moves through the rest, up at the last.
  stroke(...points: [number, number][]): void;
  key(key: string, options?: KeyOptions): { defaultPrevented: boolean };
  // The key's release.
  keyUp(key: string, options?: Pick<KeyOptions, "code">): void;
}

export function millisecondFrames(): FrameScheduler {
  return {
    request(callback) {
      const timer = setTimeout(() => callback(Date.now()), 1);
      return () => clearTimeout(timer);
    },
  };
}

function codeOf(key: string): string {
  if (/^[0-9]$/.test(key)) return `Digit${key}`;
  if (/^[a-z]$/i.test(key)) return `Key${key.toUpperCase()}`;
  if (key === " ") return "Space";
  return key;
}

export function createDriver(
  settings: SettingsObject = {},
  env: Partial<OverlayEnvironment> = {},
  port: ViewPort = createMemoryViewPort(),
): Driver {
  const bridge = createFakeBridge();
  const logs: string[] = [];
  let nextId = 1;
  const app = createOverlayController(
    settings,
    {
      bridge,
      now: () => Date.now(),
      random: () => 0.5,
      newId: () => nextId++,
      log: (line) => logs.push(line),
      logError: (line, error) => logs.push(`${line} ${String(error)}`),
      measureText: (text, _index, options) => [
        text.length * 10,
        options.fontSize ?? FIGURE_DEFAULTS.text.fontSize,
      ],
      frames: millisecondFrames(),
      ...env,
    },
    port,
  );
  const disconnect = app.connect();
  return {
    app,
    port,
    state: () => ({ ...app.store.getState(), ...port.view() }),
    bridge,
    logs,
    disconnect,
    down: (x, y) => app.handleMouseDown({ x, y }),
    move: (x, y, shiftKey) => app.handleMouseMove({ x, y }, shiftKey),
    up: (x, y, releasedAt) => app.handleMouseUp({ x, y }, releasedAt),
    stroke(...points) {
      const [first = [0, 0], ...rest] = points;
      app.handleMouseDown({ x: first[0], y: first[1] });
      for (const [x, y] of rest) {
        app.handleMouseMove({ x, y });
      }
      const [x, y] = points[points.length - 1] ?? first;
      app.handleMouseUp({ x, y });
    },
    key(key, options = {}) {
      const result = { defaultPrevented: false };
      app.handleKeyDown({
        key,
        code: options.code ?? codeOf(key),
        ctrlKey: options.ctrl ?? false,
        shiftKey: options.shift ?? false,
        altKey: options.alt ?? false,
        metaKey: options.meta ?? false,
        repeat: options.repeat ?? false,
        getModifierState: (name) => name === "AltGraph" && (options.altGraph ?? false),
        target: options.target ?? null,
        ...(options.timeStamp === undefined ? {} : { timeStamp: options.timeStamp }),
        preventDefault: () => {
          result.defaultPrevented = true;
        },
      } satisfies KeyEventLike);
      return result;
    },
    keyUp(key, options = {}) {
      app.handleKeyUp({ key, code: options.code ?? codeOf(key) });
    },
  };
}
