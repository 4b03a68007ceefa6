import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createDriver, type Driver } from "../../view/testDriver";

let driver: Driver;
beforeEach(() => {
  vi.useFakeTimers();
  driver = createDriver({ show_tool_bar: true, tool_bar_x: 5, tool_bar_y: 5 });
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
      undoStack: [],
      redoStack: [],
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
});
