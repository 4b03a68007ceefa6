// An in-memory window.__VELLUMIO__ for jsdom tests: records every command,
// answers from a table, and lets a test hold registrations open and emit.
import type { EventHandler, ShellBridge, UnlistenFn } from "../../shared/pageBridge";

export interface RecordedCall {
  cmd: string;
  args: unknown;
}

interface Registration {
  event: string;
  handler: EventHandler;
  active: boolean;
}

export interface FakeShell extends ShellBridge {
  calls: RecordedCall[];
  // Answers by command; a string under `failures` is the rejection text.
  answers: Map<string, unknown>;
  failures: Map<string, string>;
  registrations: Registration[];
  unlistenCount: number;
  // When set, listen() waits for release() before it registers.
  holdRegistrations: boolean;
  failRegistrations: string | undefined;
  failUnlisten: string | undefined;
  release(): void;
  emit(event: string, payload: unknown): void;
  // Delivers as the native side does when it asks for an answer: the first
  // of the listeners' answers that is neither null nor undefined, else null.
  emitForAnswer(event: string, payload: unknown): Promise<unknown>;
  activeListeners(event: string): number;
}

export function installFakeShell(): FakeShell {
  let waiting: (() => void)[] = [];
  const shell: FakeShell = {
    calls: [],
    answers: new Map(),
    failures: new Map(),
    registrations: [],
    unlistenCount: 0,
    holdRegistrations: false,
    failRegistrations: undefined,
    failUnlisten: undefined,
    invoke(cmd, args) {
      shell.calls.push({ cmd, args });
      const failure = shell.failures.get(cmd);
      if (failure !== undefined) {
        return Promise.reject(failure);
      }
      return Promise.resolve(shell.answers.get(cmd) ?? null);
    },
    async listen(event, handler) {
      if (shell.holdRegistrations) {
        await new Promise<void>((resolve) => waiting.push(resolve));
      }
      if (shell.failRegistrations !== undefined) {
        throw shell.failRegistrations;
      }
      const registration: Registration = { event, handler, active: true };
      shell.registrations.push(registration);
      const unlisten: UnlistenFn = async () => {
        shell.unlistenCount += 1;
        registration.active = false;
        if (shell.failUnlisten !== undefined) {
          throw shell.failUnlisten;
        }
      };
      return unlisten;
    },
    release() {
      const released = waiting;
      waiting = [];
      released.forEach((resolve) => resolve());
    },
    emit(event, payload) {
      shell.registrations.forEach((registration, id) => {
        if (registration.active && registration.event === event) {
          registration.handler({ event, id, payload });
        }
      });
    },
    async emitForAnswer(event, payload) {
      const answers: unknown[] = [];
      shell.registrations.forEach((registration, id) => {
        if (registration.active && registration.event === event) {
          answers.push(registration.handler({ event, id, payload }));
        }
      });
      const values = await Promise.all(answers);
      return values.find((value) => value !== undefined && value !== null) ?? null;
    },
    activeListeners(event) {
      return shell.registrations.filter((r) => r.active && r.event === event).length;
    },
  };
  window.__VELLUMIO__ = shell;
  return shell;
}

// Lets pending promise callbacks run.
export function settle(): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, 0));
}
