// Accelerator texts ("Control+Shift+D") as the pages show them: key names on
// Linux and Windows, glyphs on a Mac.
import { isMacPlatform, platformText } from "../bridge/platform";

interface ModifierDisplay {
  forms: readonly string[]; // written forms, lower case
  mac: string;
  other: string;
}

const MODIFIERS: readonly ModifierDisplay[] = [
  { forms: ["commandorcontrol", "cmdorctrl"], mac: "⌘", other: "Ctrl" },
  { forms: ["command", "cmd", "meta", "super"], mac: "⌘", other: "Win" },
  { forms: ["control", "ctrl"], mac: "⌃", other: "Ctrl" },
  { forms: ["option", "opt", "alt"], mac: "⌥", other: "Alt" },
  { forms: ["shift"], mac: "⇧", other: "Shift" },
];

const MODIFIER_BY_FORM = new Map(
  MODIFIERS.flatMap((modifier) => modifier.forms.map((form) => [form, modifier] as const)),
);

// The facade's answer when there is one, so both agree; otherwise the
// browser's platform.
export function detectMac(): boolean {
  if (typeof window === "undefined") {
    return false;
  }
  const fromFacade: unknown = (window as { electronAPI?: { isMac?: unknown } }).electronAPI?.isMac;
  if (typeof fromFacade === "boolean") {
    return fromFacade;
  }
  return isMacPlatform(platformText());
}

export function humanizeKeyPart(token: string, isMac: boolean = detectMac()): string {
  if (token === "") {
    return token;
  }
  const modifier = MODIFIER_BY_FORM.get(token.toLowerCase());
  if (modifier === undefined) {
    return token;
  }
  return isMac ? modifier.mac : modifier.other;
}

export function keyCombo(
  tokens: readonly string[],
  isMac: boolean = detectMac(),
  separator: string = isMac ? "" : " + ",
): string {
  return tokens.map((token) => humanizeKeyPart(token, isMac)).join(separator);
}

// "[NULL]" is how a removed shortcut is stored.
export function formatAccelerator(accelerator: string, isMac: boolean = detectMac()): string {
  if (accelerator === "" || accelerator === "[NULL]") {
    return "";
  }
  return keyCombo(accelerator.split("+"), isMac, isMac ? "" : "+");
}
