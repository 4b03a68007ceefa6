// How the shortcut recorder turns key presses into accelerator texts: the
// token of a physical key, the modifier order, and which lists are accepted.

const NAMED_KEYS: Readonly<Record<string, string>> = {
  Space: "Space",
  Minus: "-",
  Equal: "=",
  BracketLeft: "[",
  BracketRight: "]",
  Semicolon: ";",
  Quote: "'",
  Backquote: "`",
  Period: ".",
  Slash: "/",
};

export const MODIFIER_TOKENS: readonly string[] = ["Meta", "Control", "Alt", "Shift"];

// Editing and window keys of the pages and the system: a binding on them
// would take those keys away.
export const RESERVED_ACCELERATORS: readonly string[] = [
  "Meta+C",
  "Control+C",
  "Meta+V",
  "Control+V",
  "Meta+Z",
  "Meta+Shift+Z",
  "Control+Z",
  "Control+Shift+Z",
  "Meta+,",
  "Control+,",
  "Meta+Q",
  "Control+Q",
  "Meta+W",
  "Control+W",
];

// The token of a physical key, or undefined for keys a binding cannot use
// (function keys, arrows, the keypad, modifiers themselves...).
export function keyToken(code: string): string | undefined {
  if (code.length === 4 && code.startsWith("Key")) {
    return code.slice(3).toUpperCase();
  }
  if (code.length === 6 && code.startsWith("Digit")) {
    return code.slice(5);
  }
  return Object.hasOwn(NAMED_KEYS, code) ? NAMED_KEYS[code] : undefined;
}

export interface PressedKeys {
  code: string;
  ctrlKey: boolean;
  metaKey: boolean;
  altKey: boolean;
  shiftKey: boolean;
}

// The list a key-down stands for, built from that event alone. Off a Mac the
// Windows key is never recorded.
export function pressedKeyList(event: PressedKeys, isMac: boolean): string[] {
  const list: string[] = [];
  if (isMac) {
    if (event.metaKey) list.push("Meta");
    if (event.ctrlKey && !event.metaKey) list.push("Control");
  } else if (event.ctrlKey) {
    list.push("Control");
  }
  if (event.altKey) list.push("Alt");
  if (event.shiftKey) list.push("Shift");
  const token = keyToken(event.code);
  if (token !== undefined) list.push(token);
  return list;
}

// A list worth asking the native side about. Toolbar items (compact) take a
// single key; bindings need a modifier and must not be reserved.
export function isAcceptableList(list: readonly string[], compact: boolean): boolean {
  const hasKey = list.some((token) => !MODIFIER_TOKENS.includes(token));
  if (list.length === 0 || !hasKey) {
    return false;
  }
  if (compact && list.length === 1) {
    return true;
  }
  const hasModifier = list.some((token) => MODIFIER_TOKENS.includes(token));
  return (hasModifier || compact) && !RESERVED_ACCELERATORS.includes(list.join("+"));
}
