// A stand-in for the native side: a script run before the page's own scripts
// puts a window.__VELLUMIO__ in place that answers commands from a settings
// object and tables, records every command, and delivers emitted events the
// way the injected shell script does.
import type { BrowserContext, Page, Request } from "playwright-core";
import { COMMAND_NAMES } from "../../../shared/bridge/contract.gen";
import { TEST_INGEST_ORIGIN } from "./constants";

export interface RecordedCall {
  cmd: string;
  args: Record<string, unknown>;
}

export interface FakeBackendOptions {
  settings?: Record<string, unknown>;
  // Answers by command name, over the defaults.
  answers?: Record<string, unknown>;
  // Rejection texts by command name.
  failures?: Record<string, string>;
  // window.__VELLUMIO__.pageData, as the native side gives it to the window.
  pageData?: Record<string, unknown>;
}

export interface IngestRequest {
  url: string;
  body: string;
}

interface InPageOptions {
  settings: Record<string, unknown>;
  answers: Record<string, unknown>;
  failures: Record<string, string>;
  pageData: Record<string, unknown>;
  known: string[];
}

interface InPageBackend {
  calls: RecordedCall[];
  emit(event: string, payload: unknown): void;
  // A rejection text for `cmd` from now on, or none with null.
  setFailure(cmd: string, text: string | null): void;
  listenerCount(event: string): number;
}

export const DEFAULT_SETTINGS: Record<string, unknown> = {
  language: "auto",
  systemLocale: "en-US",
  theme: "dark",
  tool_bar_active_tool: "pen",
};

// Runs in the page, serialised by Playwright: it may use nothing from here.
function installInPage(options: InPageOptions): void {
  const copy = (value: unknown): unknown =>
    value === undefined ? null : JSON.parse(JSON.stringify(value));
  const known = new Set(options.known);
  const calls: RecordedCall[] = [];
  const listeners = new Map<number, { event: string; handler: (event: unknown) => void }>();
  let lastId = 0;

  function answer(cmd: string): unknown {
    if (Object.hasOwn(options.failures, cmd)) {
      throw options.failures[cmd];
    }
    if (Object.hasOwn(options.answers, cmd)) {
      return copy(options.answers[cmd]);
    }
    switch (cmd) {
      case "get_settings":
        return copy(options.settings);
      case "get_configuration":
        return copy({ ...options.settings, initial_settings_tab: "appearance" });
      case "plugin:event|listen":
        lastId += 1;
        return lastId;
      default:
        if (known.has(cmd)) {
          return null;
        }
        throw `command ${cmd} not found`;
    }
  }

  async function invoke(cmd: string, args: Record<string, unknown> = {}): Promise<unknown> {
    // Copied as the real bridge's JSON round trip would.
    const sent = copy(args) as Record<string, unknown>;
    calls.push({ cmd, args: sent });
    return answer(cmd);
  }

  async function listen(event: string, handler: (event: unknown) => void) {
    const id = (await invoke("plugin:event|listen", { event })) as number;
    listeners.set(id, { event, handler });
    let listening = true;
    return async () => {
      if (!listening) return;
      listening = false;
      listeners.delete(id);
      await invoke("plugin:event|unlisten", { event, eventId: id });
    };
  }

  function emit(event: string, payload: unknown): void {
    for (const [id, entry] of [...listeners]) {
      if (entry.event !== event) continue;
      try {
        entry.handler({ event, id, payload: copy(payload) });
      } catch (error) {
        console.error(error);
      }
    }
  }

  const backend: InPageBackend = {
    calls,
    emit,
    setFailure: (cmd, text) => {
      const others = Object.entries(options.failures).filter(([name]) => name !== cmd);
      options.failures = Object.fromEntries(text === null ? others : [...others, [cmd, text]]);
    },
    listenerCount: (event) => [...listeners.values()].filter((l) => l.event === event).length,
  };
  Object.defineProperty(window, "__VELLUMIO__", {
    value: Object.freeze({ invoke, listen, pageData: Object.freeze(options.pageData) }),
    writable: false,
    configurable: false,
  });
  Object.defineProperty(window, "__fakeBackend", { value: backend });
}

export class FakeBackend {
  readonly errors: string[] = [];
  readonly requests: string[] = [];
  readonly ingest: IngestRequest[] = [];

  constructor(readonly page: Page) {}

  calls(): Promise<RecordedCall[]> {
    return this.page.evaluate(
      () => (window as unknown as { __fakeBackend: InPageBackend }).__fakeBackend.calls,
    );
  }

  async commands(): Promise<string[]> {
    return (await this.calls()).map((call) => call.cmd);
  }

  emit(event: string, payload: unknown): Promise<void> {
    return this.page.evaluate(
      ([name, value]) =>
        (window as unknown as { __fakeBackend: InPageBackend }).__fakeBackend.emit(name, value),
      [event, payload] as const,
    );
  }

  setFailure(cmd: string, text: string | null): Promise<void> {
    return this.page.evaluate(
      ([name, value]) =>
        (window as unknown as { __fakeBackend: InPageBackend }).__fakeBackend.setFailure(
          name,
          value,
        ),
      [cmd, text] as const,
    );
  }

  listenerCount(event: string): Promise<number> {
    return this.page.evaluate(
      (name) =>
        (window as unknown as { __fakeBackend: InPageBackend }).__fakeBackend.listenerCount(name),
      event,
    );
  }
}

// Opens one of the built pages ("app.html", "settings.html") against a fresh
// fake backend. Page errors, console errors, every request and every error
// report are recorded on the returned backend.
export async function openPage(
  context: BrowserContext,
  url: string,
  options: FakeBackendOptions = {},
): Promise<FakeBackend> {
  const page = await context.newPage();
  const backend = new FakeBackend(page);
  page.on("pageerror", (error) => backend.errors.push(`page error: ${error.message}`));
  page.on("console", (message) => {
    if (message.type() === "error") backend.errors.push(`console: ${message.text()}`);
  });
  page.on("request", (request: Request) => backend.requests.push(request.url()));
  await page.route(`${TEST_INGEST_ORIGIN}/**`, async (route) => {
    backend.ingest.push({ url: route.request().url(), body: route.request().postData() ?? "" });
    await route.fulfill({ status: 200, contentType: "application/json", body: "{}" });
  });
  const inPage: InPageOptions = {
    settings: options.settings ?? DEFAULT_SETTINGS,
    answers: options.answers ?? {},
    failures: options.failures ?? {},
    pageData: options.pageData ?? {},
    known: [...Object.values(COMMAND_NAMES), "plugin:window|show", "plugin:window|set_focus"],
  };
  await page.addInitScript(installInPage, inPage);
  await page.goto(url);
  return backend;
}

// Resolves once the page's boot marker says it has rendered.
export async function waitForBoot(backend: FakeBackend, marker: "app" | "settings"): Promise<void> {
  await backend.page.waitForFunction((want) => document.body.dataset.booted === want, marker);
}
