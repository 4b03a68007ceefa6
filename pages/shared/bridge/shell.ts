// The shell's page interface: thin wrappers over window.__VELLUMIO__, which
// the native side injects at document start, before any page module runs.

export type CommandArgs = Record<string, unknown>;

export interface ShellEvent<T = unknown> {
  event: string;
  id: number;
  payload: T;
}

// What a handler answers (a promise is awaited) goes back to the native side
// when it asks for an answer to the event.
export type EventHandler<T = unknown> = (event: ShellEvent<T>) => unknown;
export type UnlistenFn = () => Promise<void>;

export interface ShellBridge {
  invoke(cmd: string, args?: CommandArgs): Promise<unknown>;
  listen(event: string, handler: EventHandler): Promise<UnlistenFn>;
  // What the native side tells this window's page before any command can
  // (the overlay: {settingsPath}); frozen. Absent in an older shell.
  pageData?: Readonly<Record<string, unknown>>;
}

declare global {
  interface Window {
    __VELLUMIO__?: ShellBridge;
  }
}

export const MISSING_SHELL = "the shell bridge is missing";

// Looked up on every call, so a page opened outside the program fails each
// call instead of failing to load.
function shell(): ShellBridge | undefined {
  return typeof window === "undefined" ? undefined : window.__VELLUMIO__;
}

// A member of the window's page data when it is text; undefined otherwise.
export function pageDataText(name: string): string | undefined {
  const data = shell()?.pageData;
  const value = data !== undefined && Object.hasOwn(data, name) ? data[name] : undefined;
  return typeof value === "string" ? value : undefined;
}

// Resolves with the command's answer or rejects with the shell's error text,
// a plain string: callers show and compare that text, so it is never wrapped
// in an Error.
export function invoke<T = unknown>(cmd: string, args: CommandArgs = {}): Promise<T> {
  const bridge = shell();
  if (bridge === undefined) {
    return Promise.reject(MISSING_SHELL);
  }
  return bridge.invoke(cmd, args) as Promise<T>;
}

// Listens to an event sent to any target; resolves with the unlisten function
// once the native side has registered the listener.
export function listen<T = unknown>(event: string, handler: EventHandler<T>): Promise<UnlistenFn> {
  const bridge = shell();
  if (bridge === undefined) {
    return Promise.reject(MISSING_SHELL);
  }
  return bridge.listen(event, handler as EventHandler);
}

// Like listen, but the handler sees only the first delivery.
export async function once<T = unknown>(
  event: string,
  handler: EventHandler<T>,
): Promise<UnlistenFn> {
  let delivered = false;
  const registration: { unlisten?: UnlistenFn } = {};
  registration.unlisten = await listen<T>(event, (received) => {
    if (delivered) {
      return;
    }
    delivered = true;
    handler(received);
    void registration.unlisten?.().catch(() => undefined);
  });
  return registration.unlisten;
}

export function emit(event: string, payload?: unknown): Promise<unknown> {
  return invoke("plugin:event|emit", { event, payload });
}

export function emitTo(target: string, event: string, payload?: unknown): Promise<unknown> {
  return invoke("plugin:event|emit_to", { target, event, payload });
}
