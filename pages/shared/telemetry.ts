// The pages' bridge to the native side. The shell injects
// window.__VELLUMIO__ at document start, before any page module runs.

export type CommandArgs = Record<string, unknown>;

interface ShellBridge {
  invoke(cmd: string, args: CommandArgs): Promise<unknown>;
}

declare global {
  interface Window {
    __VELLUMIO__?: ShellBridge;
  }
}

// The DSN of the native error reporter, so both sides report to one project.
export const SENTRY_DSN: string = __VELLUMIO_SENTRY_DSN__;

// Resolves with the command's answer or rejects with the shell's error text,
// a plain string: callers show and compare that text, so it is never wrapped
// in an Error.
export function invoke<T = unknown>(cmd: string, args: CommandArgs = {}): Promise<T> {
  const shell = window.__VELLUMIO__;
  if (shell === undefined) {
    return Promise.reject("the shell bridge is missing");
  }
  return shell.invoke(cmd, args) as Promise<T>;
}
