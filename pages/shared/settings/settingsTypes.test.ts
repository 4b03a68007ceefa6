// @vitest-environment node
// The binding's types are its point: a page that reads a misspelt key or uses
// a value as the wrong type must not build. The type checker of the lint
// stage checks this file; a directive below that no longer meets an error
// fails that check.
import { describe, expect, expectTypeOf, it } from "vitest";
import {
  readPageDefault,
  readSetting,
  storeSetting,
  SETTINGS_DEFAULTS,
  type KeyBindingKey,
  type StoredConfiguration,
  type StoredSettings,
  type Theme,
} from ".";
import type { ElectronApi } from "../bridge/contract.gen";

describe("the settings binding's types", () => {
  it("refuses misspelt keys and values used as the wrong type", () => {
    const misuses = (stored: StoredSettings, configuration: StoredConfiguration) => {
      // @ts-expect-error: there is no key "them"
      void stored.them;
      // @ts-expect-error: there is no key "app_scal"
      readSetting(stored, "app_scal");
      // @ts-expect-error: a misspelt key in a settings object
      const typo: StoredSettings = { them: "light" };
      // @ts-expect-error: the app scale reads as a number
      const scale: string = readSetting(stored, "app_scale");
      // @ts-expect-error: the theme reads as a text, not a flag
      const dark: boolean = readSetting(stored, "theme");
      // @ts-expect-error: the page receives no default for the theme
      readPageDefault(configuration, "theme");
      // @ts-expect-error: a fallback of the wrong type
      readSetting(stored, "magnetic_border", "yes");
      return [typo, scale, dark];
    };
    const stores = (api: ElectronApi) => {
      // @ts-expect-error: there is no key "magnetic_bordr"
      void storeSetting(api, "magnetic_bordr", true);
      // @ts-expect-error: no command stores the maximum stroke width alone
      void storeSetting(api, "max_stroke_width", 100);
      // @ts-expect-error: the magnetic border's setter sends a flag
      void storeSetting(api, "magnetic_border", "yes");
      void storeSetting(api, "toolbar_background_color", null);
    };
    expect(stores).toBeTypeOf("function");
    expect(misuses).toBeTypeOf("function");
  });

  it("reads each key as the type of its default", () => {
    const stored: StoredSettings = {};
    expectTypeOf(readSetting(stored, "app_scale")).toEqualTypeOf<number>();
    expectTypeOf(readSetting(stored, "show_whiteboard")).toEqualTypeOf<boolean>();
    expectTypeOf(readSetting(stored, "language")).toEqualTypeOf<
      (typeof SETTINGS_DEFAULTS)["language"]
    >();
    expectTypeOf<"fluent-dark">().toExtend<Theme>();
    expectTypeOf<"fluent">().not.toExtend<Theme>();
    expectTypeOf<"key_binding_clear_desk">().toExtend<KeyBindingKey>();
    expectTypeOf<"key_binding_open_settings">().not.toExtend<KeyBindingKey>();
  });
});
