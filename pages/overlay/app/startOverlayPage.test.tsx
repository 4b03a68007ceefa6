// The overlay page's boot wired to the bridge, as the page runs it: three
// failed settings requests give the card, the card hides the overlay, and a
// refresh or a new show boots the application once the file can be read.
import { act, fireEvent, screen } from "@testing-library/react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeShell, settle, type FakeShell } from "../../tests/unit/fakeShell";
import "../../shared/pageBridge";
import { startOverlayPage } from "./startOverlayPage";

const PATH = "/home/ana/.config/br.korvane.vellumio/settings.json";
const JSON_ERROR = "syntax error while parsing value - unexpected end of input at line 1 column 10";

let shell: FakeShell;
let root: Root;
// The page's boot watches the window for good; each test's boot is a page of
// its own, so its window and document listeners go with the test.
let listeners: [
  EventTarget,
  string,
  EventListenerOrEventListenerObject,
  boolean | AddEventListenerOptions | undefined,
][];

function recordListeners(target: Window | Document) {
  const add = target.addEventListener.bind(target);
  vi.spyOn(target, "addEventListener").mockImplementation((type, listener, options) => {
    if (listener !== null) {
      listeners.push([target, type, listener, options]);
    }
    add(type, listener, options);
  });
}

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["setTimeout"] });
  listeners = [];
  recordListeners(window);
  recordListeners(document);
  shell = installFakeShell();
  shell.pageData = Object.freeze({ settingsPath: PATH });
  shell.failures.set("get_settings", JSON_ERROR);
  shell.answers.set("get_system_language", "de-AT");
  vi.spyOn(console, "log").mockImplementation(() => undefined);
  vi.spyOn(console, "error").mockImplementation(() => undefined);
  vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockReturnValue(null);
  const container = document.createElement("div");
  document.body.append(container);
  root = createRoot(container);
});
afterEach(() => {
  act(() => root.unmount());
  for (const [target, type, listener, options] of listeners) {
    target.removeEventListener(type, listener, options);
  }
  document.body.replaceChildren();
  delete document.body.dataset.booted;
  vi.useRealTimers();
});

const count = (cmd: string) => shell.calls.filter((c) => c.cmd === cmd).length;
const card = () => screen.queryByRole("alertdialog");

async function bootToCard() {
  await act(async () => {
    const booted = startOverlayPage(root);
    await vi.advanceTimersByTimeAsync(750);
    await booted;
  });
}

async function later() {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(0);
    await settle;
  });
}

const SIGNALS: [string, () => void][] = [
  ["refresh_settings", () => shell.emit("refresh_settings", { theme: "dark" })],
  ["the window gaining the focus", () => window.dispatchEvent(new FocusEvent("focus"))],
  [
    "the page becoming visible",
    () => {
      vi.spyOn(document, "visibilityState", "get").mockReturnValue("visible");
      document.dispatchEvent(new Event("visibilitychange"));
    },
  ],
];

describe("the overlay page's boot", () => {
  it("after three failed requests shows the card in the system language, with the error and the file", async () => {
    await bootToCard();
    expect(count("get_settings")).toBe(3);
    expect(card()?.textContent).toContain("Vellumio konnte seine Einstellungen nicht laden");
    expect(card()?.textContent).toContain(JSON_ERROR);
    expect(screen.getByText(PATH)).toBeTruthy();
    expect(screen.getByText("Auf Original zurücksetzen")).toBeTruthy();
    expect(count("hide_app")).toBe(0);
    expect(document.body.dataset.booted).toBeUndefined();
  });

  it.each([
    ["Escape", () => fireEvent.keyDown(window, { key: "Escape" })],
    ["the close button", () => fireEvent.click(screen.getByRole("button", { name: /Schließen/ }))],
  ])("%s hides the overlay through hide_app and keeps the card", async (_way, dismiss) => {
    await bootToCard();
    dismiss();
    await later();
    expect(count("hide_app")).toBe(1);
    expect(card()).not.toBeNull();
  });

  it.each(SIGNALS)(
    "%s retries and, with the file repaired, mounts the application",
    async (_signal, signal) => {
      await bootToCard();
      shell.failures.delete("get_settings");
      shell.answers.set("get_settings", { theme: "dark" });
      act(signal);
      await later();
      expect(count("get_settings")).toBe(4);
      expect(card()).toBeNull();
      expect(document.body.dataset.booted).toBe("app");
      expect(document.querySelector("#root_wrapper.theme-dark")).not.toBeNull();
    },
  );

  it.each(SIGNALS)(
    "%s retries, and a retry that fails again keeps the card with its error",
    async (_signal, signal) => {
      await bootToCard();
      shell.failures.set("get_settings", "Is a directory (os error 21)");
      act(signal);
      await later();
      expect(count("get_settings")).toBe(4);
      expect(card()?.textContent).toContain("Is a directory (os error 21)");
      expect(document.body.dataset.booted).toBeUndefined();
    },
  );

  it("once the application is up, a later refresh or focus asks for nothing more", async () => {
    await bootToCard();
    shell.failures.delete("get_settings");
    act(() => window.dispatchEvent(new FocusEvent("focus")));
    await later();
    expect(document.body.dataset.booted).toBe("app");
    act(() => {
      window.dispatchEvent(new FocusEvent("focus"));
      shell.emit("refresh_settings", {});
    });
    await later();
    expect(count("get_settings")).toBe(4);
  });

  it("without the file's path still shows the card", async () => {
    shell.pageData = undefined;
    await bootToCard();
    expect(card()?.textContent).toContain(JSON_ERROR);
    expect(screen.queryByText("Einstellungsdatei")).toBeNull();
  });
});
