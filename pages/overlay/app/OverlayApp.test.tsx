import { act, fireEvent, render } from "@testing-library/react";
import { Profiler } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeShell, settle, type FakeShell } from "../../tests/unit/fakeShell";
import "../../shared/pageBridge";
import type { OverlayController } from "../engine";
import { LayerBoundary } from "../layers/LayerBoundary";
import type { OverlayView } from "../view/overlayView";
import { OverlayApp } from "./OverlayApp";

let shell: FakeShell;
let app: OverlayController;
let look: OverlayView;

beforeEach(() => {
  shell = installFakeShell();
  vi.spyOn(console, "log").mockImplementation(() => undefined);
  vi.spyOn(console, "error").mockImplementation(() => undefined);
  // jsdom has no 2-D canvas; the renderer then draws nothing.
  vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockReturnValue(null);
});
afterEach(() => {
  delete document.body.dataset.booted;
});

async function mount(settings: Record<string, unknown> = {}) {
  const view = render(
    <OverlayApp
      settings={{ show_tool_bar: true, tool_bar_x: 5, tool_bar_y: 5, ...settings }}
      environment={{ measureText: () => [10, 10] }}
      onReady={(ready, view) => {
        app = ready;
        look = view;
      }}
    />,
    { reactStrictMode: true },
  );
  await act(settle);
  return view;
}

const emit = (event: string, payload: unknown = null) => act(() => shell.emit(event, payload));
const $ = (selector: string) => document.querySelector(selector);

describe("OverlayApp", () => {
  it("marks the page booted and reports its mount exactly once, however often it mounts", async () => {
    // The once-per-page memory is the module's: a fresh copy starts unsent.
    vi.resetModules();
    const { OverlayApp: FreshOverlayApp } = await import("./OverlayApp");
    for (let i = 0; i < 2; i += 1) {
      render(<FreshOverlayApp settings={{}} environment={{ measureText: () => [10, 10] }} />, {
        reactStrictMode: true,
      }).unmount();
    }
    await act(settle);
    expect(document.body.dataset.booted).toBe("app");
    const mounted = shell.calls
      .map((c) => (c.args as { metric?: { name?: string; timestampMs?: unknown } }).metric)
      .filter((metric) => metric?.name === "renderer_application_mounted");
    expect(mounted).toEqual([
      { name: "renderer_application_mounted", timestampMs: expect.any(Number) },
    ]);
  });

  it.each([
    [{}, "#root_wrapper.theme-dark", true],
    [{ theme: "fluent" }, "#root_wrapper.theme-fluent-dark", true],
    [{}, "#canvas", true],
    [{ show_drawings: false }, "#canvas", false],
    [{ show_whiteboard: true }, "#whiteboard", true],
    [{ show_whiteboard: false }, "#whiteboard", false],
    [{ show_drawing_border: true }, "#zone_borders", true],
    [{ show_whiteboard: true, show_drawings: false }, "#whiteboard", true],
    [
      { show_whiteboard: true, whiteboard_style: "chalkboard" },
      ".whiteboard--chalkboard .chalkboard-tray .chalkboard-chalk--blue",
      true,
    ],
  ])("with %j shows %s: %s", async (settings, selector, shown) => {
    await mount(settings);
    expect($(selector) !== null).toBe(shown);
  });

  it("clears the desk on reset_screen, also while the drawings are hidden", async () => {
    await mount();
    act(() => {
      app.handleMouseDown({ x: 10, y: 10 });
      app.handleMouseUp({ x: 20, y: 20 });
      app.toggleDrawings();
    });
    expect($("#canvas")).toBeNull();
    await emit("reset_screen");
    expect(app.store.getState()).toMatchObject({ allFigures: [], undoStack: { length: 0 } });
    expect(console.log).toHaveBeenCalledWith("Main -> Renderer: Handle Reset");
  });

  it.each<[string, object, unknown]>([
    ["toggle_toolbar", { show_tool_bar: false }, null],
    ["toggle_whiteboard", { show_whiteboard: true }, null],
    ["hide_for_screenshot", { hiddenForScreenshot: true }, null],
    ["refresh_settings", { theme: "light" }, { theme: "light", tool_bar_active_tool: "eraser" }],
  ])("applies %s", async (event, expected, payload) => {
    await mount({ show_whiteboard: false });
    await emit(event, payload);
    // The view lives in the view store, the rest in the drawing store.
    expect({ ...app.store.getState(), ...look.store.getState() }).toMatchObject(expected);
    expect(app.store.getState().activeTool).toBe("pen");
  });

  it.each([
    [true, { x: 100, y: 300, width: 640, height: 48 }],
    [false, null],
  ])(
    "answers hide_for_screenshot, once the frame without the toolbar is committed, with where it was (toolbar shown: %s)",
    async (shown, expected) => {
      await mount({ show_tool_bar: shown });
      const toolbar = $("#toolbar");
      expect(toolbar !== null).toBe(shown);
      if (toolbar !== null) {
        toolbar.getBoundingClientRect = () =>
          DOMRect.fromRect({ x: 100, y: 300, width: 640, height: 48 });
      }
      const frames: FrameRequestCallback[] = [];
      const raf = vi.spyOn(window, "requestAnimationFrame").mockImplementation((callback) => {
        frames.push(callback);
        return frames.length;
      });
      let answer: unknown = "none yet";
      await act(async () => {
        void shell.emitForAnswer("hide_for_screenshot", null).then((value) => (answer = value));
        await settle();
      });
      expect($("#toolbar")).toBeNull();
      if (shown) {
        // Not before the second frame callback: the first comes before the
        // frame that leaves the toolbar out.
        frames.shift()?.(0);
        await settle();
        expect(answer).toBe("none yet");
        frames.shift()?.(16);
        await settle();
      }
      expect(answer).toEqual(expected);
      raf.mockRestore();
    },
  );

  it.each([
    [{ latestVersion: "2.0.0", downloadUrl: "https://x" }, true],
    [{ downloadUrl: "https://x" }, false],
  ])("takes the update notice %j: %s", async (payload, kept) => {
    await mount();
    await emit("update_available", payload);
    expect(look.store.getState().updateNotice !== null).toBe(kept);
  });

  it("ends a stroke when the button is released outside the canvas", async () => {
    await mount();
    fireEvent.mouseDown($("#canvas")!, { clientX: 10, clientY: 10, button: 0 });
    fireEvent.mouseMove(document.body, { clientX: 30, clientY: 30 });
    fireEvent.mouseUp(document.body, { clientX: 30, clientY: 30 });
    const state = app.store.getState();
    expect(state.isDrawing).toBe(false);
    expect(state.allFigures).toHaveLength(1);
    expect(state.undoStack).toHaveLength(1);
  });

  it("takes keys from the window, and Shift+wheel steps the width", async () => {
    await mount();
    fireEvent.keyDown(window, { key: "0", code: "Digit0" });
    expect(app.store.getState().activeTool).toBe("eraser");
    fireEvent.keyDown(window, { key: "2", code: "Digit2" });
    const wheel = new WheelEvent("wheel", { deltaY: -100, shiftKey: true, cancelable: true });
    act(() => {
      window.dispatchEvent(wheel);
    });
    expect(wheel.defaultPrevented).toBe(true);
    expect(app.store.getState().customWidth).toBe(5);
  });

  it("re-renders nothing for a canvas move that changes no layer's value", async () => {
    let commits = 0;
    render(
      <Profiler id="overlay" onRender={() => (commits += 1)}>
        <OverlayApp settings={{ show_whiteboard: true }} onReady={(ready) => (app = ready)} />
      </Profiler>,
    );
    await act(settle);
    const before = commits;
    act(() => app.handleMouseMove({ x: 5, y: 6 }));
    expect(commits).toBe(before);
  });

  it("renders no component while a 100-move stroke is drawn", async () => {
    const renders: Record<string, number> = {};
    const count = (id: string) => () => (renders[id] = (renders[id] ?? 0) + 1);
    render(
      <Profiler id="app" onRender={count("app")}>
        <OverlayApp settings={{ show_tool_bar: true }} onReady={(ready) => (app = ready)} />
      </Profiler>,
    );
    await act(settle);
    const canvas = $("#canvas")!;
    const total = () => renders.app ?? 0;
    const before = total();
    fireEvent.mouseDown(canvas, { clientX: 10, clientY: 10, button: 0 });
    const afterDown = total();
    for (let i = 1; i <= 100; i++) {
      fireEvent.mouseMove(canvas, { clientX: 10 + i, clientY: 10 + (i % 7) });
    }
    const afterMoves = total();
    fireEvent.mouseUp(canvas, { clientX: 110, clientY: 12 });
    expect(app.store.getState().allFigures[0]?.points).toHaveLength(101);
    // The new figure (a count the canvas layer watches) renders once.
    expect(afterDown - before).toBeLessThanOrEqual(1);
    expect(afterMoves - afterDown).toBe(0);
    expect(total() - afterMoves).toBeLessThanOrEqual(1);
    // The cursor decoration followed the pointer all the same.
    expect(($("#cute_cursor") as HTMLElement).style.transform).toBe("translate(125px, -13px)");
  });

  it("moves the cursor decoration with the pointer and shows the size badge", async () => {
    await mount({ tool_bar_active_tool: "pen" });
    fireEvent.mouseMove($("#root_wrapper")!, { clientX: 100, clientY: 200 });
    expect(($("#cute_cursor") as HTMLElement).style.transform).toBe("translate(115px, 175px)");
    act(() => {
      window.dispatchEvent(new WheelEvent("wheel", { deltaY: -1, shiftKey: true }));
    });
    expect($(".cute-cursor__size-badge")?.textContent).toBe("5 px");
  });

  it("keeps the cursor decoration where it was for a move the engine sends while the page is hidden", async () => {
    await mount({ tool_bar_active_tool: "pen" });
    const visibility = vi.spyOn(document, "visibilityState", "get").mockReturnValue("hidden");
    // The engine reports such a move while the window waits to be mapped,
    // with no pointer over it.
    fireEvent.mouseMove($("#root_wrapper")!, { clientX: 960, clientY: 540 });
    expect(($("#cute_cursor") as HTMLElement).style.transform).toBe("translate(15px, -25px)");
    visibility.mockRestore();
    fireEvent.mouseMove($("#root_wrapper")!, { clientX: 100, clientY: 200 });
    expect(($("#cute_cursor") as HTMLElement).style.transform).toBe("translate(115px, 175px)");
  });

  it("shows the update notice, opens its page and closes", async () => {
    await mount();
    await emit("update_available", {
      latestVersion: "2.0.0",
      currentVersion: "1.1.101",
      downloadUrl: "https://example.test/get",
    });
    expect($(".update-notice")?.textContent).toContain(
      "Vellumio 2.0.0 is now available for download. You are currently using version 1.1.101.",
    );
    fireEvent.click(document.querySelector(".update-notice__action")!);
    expect($(".update-notice")).toBeNull();
    expect(shell.calls).toContainEqual({
      cmd: "open_external_url",
      args: { url: "https://example.test/get" },
    });
  });

  // A file grown past 4 MiB by hand loads, but every change is refused: the
  // overlay says so once, not at each refused save, and not for a file kept
  // read-only on purpose.
  it.each([
    ["too large", "settings not written: the file would grow past 4 MiB", true],
    ["read-only", "Permission denied (os error 13)", false],
  ])("a save refused as %s is said: %s", async (_kind, refusal, said) => {
    shell.failures.set("set_settings", refusal);
    await mount({ tool_bar_active_tool: "pen" });
    const saves = () => shell.calls.filter((call) => call.cmd === "set_settings").length;
    // The toolbar's save follows a change after a short pause.
    const chooseTool = async (digit: string, save: number) => {
      fireEvent.keyDown(window, { key: digit, code: `Digit${digit}` });
      fireEvent.keyUp(window, { key: digit, code: `Digit${digit}` });
      await act(() => vi.waitFor(() => expect(saves()).toBe(save), { timeout: 3000 }));
      await act(settle);
    };
    await chooseTool("3", 1);
    if (!said) {
      expect($(".update-notice")).toBeNull();
      return;
    }
    expect($(".update-notice")?.textContent).toContain(
      "The settings file is larger than 4 MiB, so changes are not written to it.",
    );
    expect($(".update-notice")?.textContent).toContain(refusal);
    fireEvent.click(document.querySelector(".update-notice__close")!);
    expect($(".update-notice")).toBeNull();
    await chooseTool("2", 2);
    expect($(".update-notice")).toBeNull();
  });
});

describe("LayerBoundary", () => {
  function Fragile({ figures }: { figures: number[] }) {
    if (figures.includes(-1)) {
      throw new Error("unreadable figure");
    }
    return <span id="fragile">{figures.length}</span>;
  }

  it("drops only the failing layer and tries it again when its input changes", () => {
    const view = render(
      <div>
        <span id="sibling" />
        <LayerBoundary name="canvas" resetKey={[1, -1]}>
          <Fragile figures={[1, -1]} />
        </LayerBoundary>
      </div>,
    );
    expect($("#fragile")).toBeNull();
    expect($("#sibling")).not.toBeNull();
    view.rerender(
      <div>
        <span id="sibling" />
        <LayerBoundary name="canvas" resetKey={[1]}>
          <Fragile figures={[1]} />
        </LayerBoundary>
      </div>,
    );
    expect($("#fragile")?.textContent).toBe("1");
  });
});
