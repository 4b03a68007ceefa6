import { afterEach, describe, expect, it, vi } from "vitest";
import { electronAPI } from "../pageBridge";
import { detectMac, formatAccelerator, humanizeKeyPart, keyCombo } from "./accelerators";

describe("formatAccelerator", () => {
  it.each([
    ["Control+Shift+D", "Ctrl+Shift+D", "⌃⇧D"],
    ["CmdOrCtrl+B", "Ctrl+B", "⌘B"],
    ["CommandOrControl+Alt+K", "Ctrl+Alt+K", "⌘⌥K"],
    ["Super+Space", "Win+Space", "⌘Space"],
    ["command+opt+shift+X", "Win+Alt+Shift+X", "⌘⌥⇧X"],
    ["META+ctrl+option+F5", "Win+Ctrl+Alt+F5", "⌘⌃⌥F5"],
    ["Control+,", "Ctrl+,", "⌃,"],
    ["F11", "F11", "F11"],
    ["[NULL]", "", ""],
    ["", "", ""],
  ])("%j shows as %j elsewhere and %j on a Mac", (accelerator, other, mac) => {
    expect(formatAccelerator(accelerator, false)).toBe(other);
    expect(formatAccelerator(accelerator, true)).toBe(mac);
  });
});

describe("keyCombo and humanizeKeyPart", () => {
  it.each([
    [["Control", "Shift", "D"], false, undefined, "Ctrl + Shift + D"],
    [["Control", "Shift", "D"], true, undefined, "⌃⇧D"],
    [["super", "L"], false, undefined, "Win + L"],
    [["Cmd", "Opt", "Z"], false, "-", "Win-Alt-Z"],
    [["cmd", "Z"], true, " ", "⌘ Z"],
  ])("keyCombo(%j, mac %s, %j) is %j", (tokens, mac, separator, shown) => {
    expect(keyCombo(tokens, mac, separator)).toBe(shown);
  });

  it.each([
    ["super", "Win", "⌘"],
    ["SHIFT", "Shift", "⇧"],
    ["Ctrl", "Ctrl", "⌃"],
    ["Option", "Alt", "⌥"],
    ["", "", ""],
    ["Escape", "Escape", "Escape"],
    ["Mac", "Mac", "Mac"],
  ])("%j is %j elsewhere and %j on a Mac", (token, other, mac) => {
    expect(humanizeKeyPart(token, false)).toBe(other);
    expect(humanizeKeyPart(token, true)).toBe(mac);
  });
});

describe("detectMac", () => {
  const facadeIsMac = electronAPI.isMac;
  afterEach(() => {
    electronAPI.isMac = facadeIsMac;
    vi.unstubAllGlobals();
  });

  it.each([true, false])("follows the facade's isMac (%s) and the defaults use it", (mac) => {
    electronAPI.isMac = mac;
    expect(detectMac()).toBe(mac);
    expect(formatAccelerator("CmdOrCtrl+B")).toBe(mac ? "⌘B" : "Ctrl+B");
  });

  it.each([
    [{ userAgentData: { platform: "macOS" }, platform: "Linux x86_64" }, true],
    [{ userAgentData: { platform: "" }, platform: "MacIntel" }, true],
    [{ platform: "Win32" }, false],
    [{}, false],
  ])("reads the browser's platform when the facade has no boolean: %j", (nav, mac) => {
    (electronAPI as { isMac: unknown }).isMac = undefined;
    vi.stubGlobal("navigator", nav);
    expect(detectMac()).toBe(mac);
  });
});
