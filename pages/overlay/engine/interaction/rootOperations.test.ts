import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createDriver, type Driver } from "./testDriver";
import { createMemoryViewPort, type MemoryViewPort } from "../store/memoryViewPort";
import type { SettingsObject } from "../store/settingsRules";

let driver: Driver;
let port: MemoryViewPort;
beforeEach(() => {
  vi.useFakeTimers();
  port = createMemoryViewPort({ show_tool_bar: true, position: { x: 5, y: 5 } });
  driver = createDriver({}, {}, port);
});
afterEach(() => {
  driver.disconnect();
  vi.useRealTimers();
});

const state = () => driver.state();
const methods = () => driver.bridge.calls.map((call) => call.method);

describe("root operations", () => {
  it("empties the drawing state on reset but keeps the choices", () => {
    driver.app.handleChangeTool("laser");
    driver.stroke([10, 10]);
    driver.app.handleChangeTool("pen");
    driver.stroke([10, 10], [40, 40]);
    driver.app.model.set({ clipboardFigure: state().allFigures[0]! });
    driver.app.handleReset();
    expect(state()).toMatchObject({
      allFigures: [],
      allLaserFigures: [],
      rippleEffects: [],
      undoStack: { length: 0 },
      redoStack: { length: 0 },
      clipboardFigure: null,
      activeTool: "pen",
    });
  });

  it("ends drawing, drops the selection and closes the editor when the drawings are hidden", () => {
    driver.app.handleChangeTool("text");
    driver.down(10, 10);
    driver.app.toggleDrawings();
    driver.app.handleTextEditorBlur("typed meanwhile");
    expect(state()).toMatchObject({
      show_drawings: false,
      textEditorContainer: null,
      allFigures: [],
    });
  });

  it("sends the snapped position, then the orientation", async () => {
    await driver.app.onPersistMagneticSnap({ x: 0, y: 300 }, "vertical");
    expect(driver.bridge.calls.map((c) => [c.method, c.args[0]])).toEqual([
      ["invokeSetSettings", { tool_bar_x: 0, tool_bar_y: 300 }],
      ["setToolbarOrientation", "vertical"],
    ]);
  });

  it.each([
    ["a failed position save", "invokeSetSettings", "vertical"],
    ["no orientation", undefined, undefined],
  ] as const)("sends no orientation after %s", async (_name, failing, orientation) => {
    if (failing !== undefined) driver.bridge.failing[failing] = "denied";
    await driver.app.onPersistMagneticSnap({ x: 0, y: 300 }, orientation);
    expect(methods()).not.toContain("setToolbarOrientation");
  });

  it.each([
    ["invokeOpenSettings", "invokeOpenSettings", "[Vellumio] Invoke Open Settings failed: nope"],
    ["invokeHideApp", "invokeHideApp", "[Vellumio] Invoke Hide App failed: nope"],
  ] as const)("logs a failed %s", async (operation, method, line) => {
    driver.bridge.failing[method] = "nope";
    await driver.app[operation]();
    expect(driver.logs).toContain(line);
  });

  it.each([
    ["https://example.test", ["openExternal"]],
    ["", []],
  ])("drops the notice on download, opening %j", (downloadUrl, sent) => {
    driver.app.updateAvailable({ latestVersion: "2.0.0", downloadUrl });
    driver.app.onDownloadUpdate();
    expect(state().updateNotice).toBeNull();
    expect(methods()).toEqual(sent);
  });

  it("keeps the toolbar hidden for a screenshot until it is shown after it", () => {
    driver.app.hideForScreenshot();
    expect(state().hiddenForScreenshot).toBe(true);
    driver.app.showAfterScreenshot();
    expect(state()).toMatchObject({ hiddenForScreenshot: false, show_tool_bar: true });
  });

  // The drawing store reads its own part of a refresh; the rest is the view's
  // to read, and the view is handed an object whatever arrived.
  it.each<[string, unknown, number | null, object]>([
    [
      "a width and a view key",
      { tool_bar_custom_width: 30, theme: "dark" },
      30,
      { tool_bar_custom_width: 30, theme: "dark" },
    ],
    ["nothing", null, null, {}],
    ["a text", "dark", null, {}],
  ])(
    "reads a refresh of %s into the drawing store, then hands it to the view",
    (_, payload, width, handed) => {
      const before = driver.state().customWidth;
      driver.app.applyRefreshedSettings(payload as SettingsObject);
      expect(driver.state().customWidth).toBe(width ?? before);
      expect(port.refreshes).toEqual([handed]);
    },
  );
});
