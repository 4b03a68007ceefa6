// The pages' shared helpers: the native-event hook, accelerator display, the colour palette,
// the boot markers, the shared tool glyphs, the tool table and the tools' digit keys. Loaded by both pages next to `telemetry`.
export {
  detectMac,
  formatAccelerator,
  humanizeKeyPart,
  keyCombo,
} from "./pageHelpers/accelerators";
export { markBootFailed, markBooted, rootElement } from "./pageHelpers/boot";
export * from "./pageHelpers/colorPalette";
export { useNativeEvents } from "./pageHelpers/useNativeEvents";
export type { NativeEventHandlers } from "./pageHelpers/useNativeEvents";
export { ArrowToolIcon, LaserIcon, LineIcon, SelectPointerIcon } from "./pageHelpers/toolIcons";
export * from "./pageHelpers/toolTable";
export { TOOL_DIGIT_KEYS } from "./pageHelpers/digitKeys";
