// The pages' settings binding: each key's type, default and reading rule come
// from the native schema (settings.gen.ts); this module applies the rules.
// Both pages read settings only through here, so a misspelt key or a value
// used as the wrong type does not compile.
import {
  LANGUAGE_CODES,
  SETTING_SETTERS,
  TOOL_IDS,
  type ElectronApi,
  type PageDefaultKey,
  type StoredKey,
} from "../bridge/contract.gen";
import {
  APP_SCALE,
  MAX_STROKE_WIDTH,
  SETTINGS_RULES,
  THEME_ALIASES,
  THEMES,
  type Settings,
} from "./settings.gen";

export * from "./settings.gen";
export { SETTING_SETTERS, SETTINGS_KEYS } from "../bridge/contract.gen";
export type { PageDefaultKey, SettingsKey, StoredKey } from "../bridge/contract.gen";

type Key = keyof Settings;

// A settings object as it arrives: the settings view, the stored file (the
// resets send it) or a refresh payload. Any key may be missing or hold
// anything a hand-edited file holds, so values are read through their rules.
// The view adds the system locale and the one binding the file never stores.
export type StoredSettings = { readonly [K in Key]?: unknown } & {
  readonly systemLocale?: unknown;
  readonly key_binding_open_settings?: unknown;
};

// The settings page's configuration: a settings view with the defaults the
// page offers to reset to, and the tab to open.
export type StoredConfiguration = StoredSettings & {
  readonly [K in PageDefaultKey as `${K}_default`]?: unknown;
} & {
  readonly initial_settings_tab?: unknown;
  readonly max_stroke_width_min?: unknown;
  readonly max_stroke_width_max?: unknown;
};

export const APP_SCALE_STEPS: readonly number[] = Object.freeze(
  Array.from(
    { length: (APP_SCALE.max - APP_SCALE.min) / APP_SCALE.step + 1 },
    (_, i) => APP_SCALE.min + APP_SCALE.step * i,
  ),
);

// A number, or a text that spells one. Anything else (an empty text,
// booleans, lists, objects) is not a number, though Number() would make 0
// or 1 of it.
export function asNumber(value: unknown): number {
  if (typeof value === "number") {
    return value;
  }
  return typeof value === "string" && value.trim() !== "" ? Number(value) : Number.NaN;
}

// The step nearest to a value; ties go to the lower step, since the steps
// are tried in rising order.
export function nearestAppScale(value: unknown): number {
  const n = asNumber(value);
  if (Number.isNaN(n)) {
    return SETTINGS_RULES.app_scale.otherwise;
  }
  // Clamped first: every step is equally far from an infinite value.
  const target = Math.min(APP_SCALE.max, Math.max(APP_SCALE.min, n));
  let best: number = APP_SCALE.min;
  for (const step of APP_SCALE_STEPS) {
    if (Math.abs(step - target) < Math.abs(best - target)) {
      best = step;
    }
  }
  return best;
}

// A non-empty theme name, an older one read as its newer one. A name the
// pages do not know stays as it is: each page draws it in its own way.
export function readTheme(value: unknown, otherwise = SETTINGS_RULES.theme.otherwise): string {
  if (typeof value !== "string" || value === "") {
    return otherwise;
  }
  return Object.hasOwn(THEME_ALIASES, value) ? (THEME_ALIASES[value] ?? value) : value;
}

// A theme the style sheets know, older names included.
export function isKnownTheme(theme: string): boolean {
  return (THEMES as readonly string[]).includes(theme) || Object.hasOwn(THEME_ALIASES, theme);
}

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

function isMissing(value: unknown): boolean {
  return value === undefined || value === null;
}

function read(key: Key, value: unknown, otherwise: unknown): unknown {
  const { rule, size } = SETTINGS_RULES[key];
  switch (rule) {
    case "flag":
      return typeof value === "boolean" ? value : otherwise;
    case "text":
      return typeof value === "string" && value !== "" ? value : otherwise;
    case "number":
      return typeof value === "number" && Number.isFinite(value) ? value : otherwise;
    case "object":
      return isObject(value) ? value : isObject(otherwise) ? { ...otherwise } : otherwise;
    case "index":
      return typeof value === "number" &&
        Number.isInteger(value) &&
        value >= 0 &&
        value < (size ?? 0)
        ? value
        : otherwise;
    case "tool":
      return (TOOL_IDS as readonly unknown[]).includes(value) ? value : otherwise;
    case "language":
      return (LANGUAGE_CODES as readonly unknown[]).includes(value) ? value : otherwise;
    case "theme":
      return readTheme(value, otherwise as string);
    case "scale":
      // A file without a scale, or with 0, shows the usual size.
      return isMissing(value) || value === 0 || value === false || value === ""
        ? otherwise
        : nearestAppScale(value);
    case "strokeLimit": {
      const n = asNumber(value);
      return isMissing(value) || value === 0 || Number.isNaN(n)
        ? otherwise
        : Math.min(MAX_STROKE_WIDTH.max, Math.max(MAX_STROKE_WIDTH.min, n));
    }
    case "asStored":
      return value === undefined ? otherwise : value;
  }
}

// One key of a settings object through its rule; `otherwise` replaces the
// schema's reading of a missing or unusable value where a page reads it
// differently.
export function readSetting<K extends Key>(
  settings: StoredSettings,
  key: K,
  otherwise: Settings[K] = SETTINGS_RULES[key].otherwise,
): Settings[K] {
  return read(key, settings[key], otherwise) as Settings[K];
}

// The default the settings page offers for a key, through the key's rule.
export function readPageDefault<K extends PageDefaultKey>(
  configuration: StoredConfiguration,
  key: K,
): Settings[K] {
  const name = `${key}_default` as const;
  return read(key, configuration[name], SETTINGS_RULES[key].otherwise) as Settings[K];
}

// Whether the object carries the key at all, whatever its value.
export function hasSetting(settings: StoredSettings, key: keyof StoredSettings): boolean {
  return Object.hasOwn(settings, key);
}

// A key's values read one by one: each key of `keys` through its rule, a
// missing or unusable value reading as the key's fallback or, where a page
// reads it differently, as its entry in `otherwise`.
export function readSettings<K extends Key>(
  settings: StoredSettings,
  keys: readonly K[],
  otherwise: { readonly [P in K]?: Settings[P] } = {},
): Pick<Settings, K> {
  const values = {} as Pick<Settings, K>;
  for (const key of keys) {
    values[key] = Object.hasOwn(otherwise, key)
      ? readSetting(settings, key, otherwise[key])
      : readSetting(settings, key);
  }
  return values;
}

// How a refresh payload changes a value a page holds:
// - "replace": a present value is read through the key's rule, an unusable
//   one as the key's fallback;
// - "keep": likewise, but an unusable value keeps the current value;
// - "nonEmpty": only a present value other than "", false, 0 and null is
//   read, as with "replace";
// - "nonNull": only a present value other than null is read, as "replace";
// - "steps": the nearest app-scale step, 0 reading as the smallest (unlike a
//   start, which reads 0 as the usual size).
// A key the payload does not carry always keeps its value.
export type RefreshRule = "replace" | "keep" | "nonEmpty" | "nonNull" | "steps";

function isEmptyValue(value: unknown): boolean {
  return value === "" || value === false || value === 0 || value === null;
}

// The changes a refresh payload makes to `current`: every key of `keys` the
// payload carries, by its rule in `rules` ("replace" when it has none).
export function refreshedSettings<K extends Key>(
  current: Pick<Settings, K>,
  payload: StoredSettings,
  keys: readonly K[],
  rules: { readonly [P in K]?: RefreshRule } = {},
): Partial<Pick<Settings, K>> {
  const next: Partial<Pick<Settings, K>> = {};
  for (const key of keys) {
    if (!hasSetting(payload, key)) {
      continue;
    }
    const value = payload[key];
    switch (rules[key] ?? "replace") {
      case "replace":
        next[key] = readSetting(payload, key);
        break;
      case "keep":
        next[key] = readSetting(payload, key, current[key]);
        break;
      case "nonEmpty":
        if (!isEmptyValue(value)) next[key] = readSetting(payload, key);
        break;
      case "nonNull":
        if (value !== null) next[key] = readSetting(payload, key);
        break;
      case "steps":
        next[key] = nearestAppScale(value) as Settings[K];
        break;
    }
  }
  return next;
}

// What a key's setter sends: the argument of its facade member.
export type StoredValue<K extends StoredKey> = Parameters<
  ElectronApi[(typeof SETTING_SETTERS)[K]]
>[0];

// Stores one key through the facade member of the command that stores it.
export function storeSetting<K extends StoredKey>(
  api: ElectronApi,
  key: K,
  value: StoredValue<K>,
): Promise<unknown> {
  const send = api[SETTING_SETTERS[key]] as unknown as (value: StoredValue<K>) => Promise<unknown>;
  return send.call(api, value);
}
