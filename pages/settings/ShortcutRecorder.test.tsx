import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ShortcutRecorder } from "./ShortcutRecorder";

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

type Mods = {
  ctrl?: boolean;
  meta?: boolean;
  alt?: boolean;
  shift?: boolean;
  repeat?: boolean;
  key?: string;
};
type Step = ["down", string, Mods?] | ["up"] | ["blur"] | ["wait", number] | ["leave"];

function keyInit(code: string, mods: Mods = {}) {
  return {
    code,
    key: mods.key ?? code,
    ctrlKey: mods.ctrl ?? false,
    metaKey: mods.meta ?? false,
    altKey: mods.alt ?? false,
    shiftKey: mods.shift ?? false,
    repeat: mods.repeat ?? false,
  };
}

interface Outcome {
  checked: string[];
  changed: string[];
  status: string | null;
  recording: boolean;
}

async function record(
  steps: Step[],
  options: {
    compact?: boolean;
    check?: (text: string) => boolean | Promise<boolean>;
    isMac?: boolean;
  } = {},
): Promise<Outcome> {
  const checked: string[] = [];
  const changed: string[] = [];
  const check = options.check ?? (() => true);
  const { unmount, container } = render(
    <ShortcutRecorder
      accelerator="Control+Shift+D"
      compact={options.compact}
      isMac={options.isMac}
      check={(text) => {
        checked.push(text);
        return check(text);
      }}
      change={(text) => changed.push(text)}
    />,
  );
  fireEvent.click(container.querySelector(".record-block")!);
  let left = false;
  for (const step of steps) {
    const target = document.activeElement ?? document.body;
    if (step[0] === "down") fireEvent.keyDown(target, keyInit(step[1], step[2]));
    if (step[0] === "up") fireEvent.keyUp(target, keyInit("KeyA"));
    if (step[0] === "blur") fireEvent.blur(target);
    if (step[0] === "wait") await act(() => vi.advanceTimersByTimeAsync(step[1]));
    if (step[0] === "leave") {
      unmount();
      left = true;
    }
  }
  await act(() => vi.advanceTimersByTimeAsync(1000));
  const outcome = {
    checked,
    changed,
    status: left ? null : (container.querySelector(".record-block-status")?.textContent ?? null),
    recording: !left && container.querySelector(".shortcut-recorder--recording") !== null,
  };
  if (!left) unmount();
  return outcome;
}

const ctrlK: Step[] = [
  ["down", "ControlLeft", { ctrl: true }],
  ["down", "KeyK", { ctrl: true }],
  ["up"],
  ["up"],
];

describe("the shortcut recorder", () => {
  it.each<[string, Step[], Parameters<typeof record>[1], Partial<Outcome>]>([
    [
      "Ctrl then K, both released",
      ctrlK,
      {},
      { checked: ["Control+K"], changed: ["Control+K"], status: null },
    ],
    [
      "K alone in a binding row",
      [["down", "KeyK"], ["up"]],
      {},
      { checked: [], status: "Shortcut unavailable" },
    ],
    [
      "5 alone in a toolbar-item row",
      [["down", "Digit5"], ["up"]],
      { compact: true },
      { changed: ["5"] },
    ],
    [
      "Ctrl+Z",
      [["down", "KeyZ", { ctrl: true }], ["up"]],
      {},
      { checked: [], status: "Shortcut unavailable" },
    ],
    [
      "Ctrl+Shift+Z",
      [["down", "KeyZ", { ctrl: true, shift: true }], ["up"]],
      {},
      { checked: [], status: "Shortcut unavailable" },
    ],
    [
      "Ctrl+Z in a toolbar-item row",
      [["down", "KeyZ", { ctrl: true }], ["up"]],
      { compact: true },
      { checked: [] },
    ],
    ["Alt+Z", [["down", "KeyZ", { alt: true }], ["up"]], {}, { changed: ["Alt+Z"] }],
    [
      "Ctrl+F5",
      [["down", "F5", { ctrl: true }], ["up"]],
      {},
      { checked: [], status: "Shortcut unavailable" },
    ],
    [
      "modifiers only",
      [["down", "ShiftLeft", { shift: true, ctrl: true }], ["up"]],
      {},
      { status: "Shortcut unavailable" },
    ],
    ["Escape alone", [["down", "Escape"], ["up"]], {}, { checked: [], changed: [], status: null }],
    [
      "a duplicate",
      ctrlK,
      { check: () => false },
      { checked: ["Control+K"], changed: [], status: "Shortcut unavailable" },
    ],
    [
      "a check that rejects",
      ctrlK,
      { check: () => Promise.reject("can_register_shortcut failed") },
      { checked: ["Control+K"], changed: [], status: "Shortcut unavailable" },
    ],
    [
      "a dead key",
      [["down", "KeyJ", { ctrl: true }], ["down", "Quote", { ctrl: true, key: "Dead" }], ["up"]],
      {},
      { changed: ["Control+J"] },
    ],
    [
      "auto-repeat held down",
      [
        ["down", "KeyJ", { alt: true }],
        ["up"],
        ["wait", 150],
        ["down", "KeyL", { alt: true, repeat: true }],
        ["wait", 60],
      ],
      {},
      { changed: ["Alt+J"] },
    ],
    [
      "a second key inside the wait",
      [
        ["down", "KeyJ", { alt: true }],
        ["up"],
        ["wait", 150],
        ["down", "KeyL", { alt: true }],
        ["up"],
      ],
      {},
      { checked: ["Alt+L"], changed: ["Alt+L"] },
    ],
    [
      "repeated key-ups and blurs within 200 ms",
      [["down", "KeyM", { alt: true }], ["up"], ["wait", 150], ["blur"], ["wait", 150], ["up"]],
      {},
      { checked: ["Alt+M"] },
    ],
    [
      "Meta+K off a Mac",
      [["down", "KeyK", { meta: true }], ["up"]],
      {},
      { checked: [], status: "Shortcut unavailable" },
    ],
    [
      "Meta+K on a Mac",
      [["down", "KeyK", { meta: true, ctrl: true }], ["up"]],
      { isMac: true },
      { changed: ["Meta+K"] },
    ],
    [
      "leaving the tab mid-recording",
      [["down", "KeyK", { ctrl: true }], ["up"], ["leave"]],
      {},
      { checked: [], changed: [] },
    ],
  ])("%s", async (_name, steps, options, expected) => {
    const outcome = await record(steps, options);
    expect(outcome).toMatchObject({ recording: false, ...expected });
  });

  it("takes the combination 200 ms after the last key-up, not before", async () => {
    const change = vi.fn();
    const { container } = render(
      <ShortcutRecorder accelerator="" check={() => true} change={change} />,
    );
    expect(screen.getByText("Record shortcut")).toBeTruthy();
    fireEvent.click(container.querySelector(".record-block")!);
    expect(screen.getByText("Recording...")).toBeTruthy();
    expect(screen.getByText("Press the desired keys")).toBeTruthy();
    fireEvent.keyDown(document.activeElement!, keyInit("KeyK", { ctrl: true }));
    expect([...container.querySelectorAll(".key")].map((key) => key.textContent)).toEqual([
      "Ctrl",
      "K",
    ]);
    fireEvent.keyUp(document.activeElement!, keyInit("KeyK"));
    await act(() => vi.advanceTimersByTimeAsync(199));
    expect(change).not.toHaveBeenCalled();
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(change).toHaveBeenCalledWith("Control+K");
  });

  it("keeps the page's keys while recording and gives them back when it ends", async () => {
    const seen: string[] = [];
    const listener = (event: KeyboardEvent) => seen.push(event.code);
    window.addEventListener("keydown", listener);
    try {
      const { container } = render(
        <ShortcutRecorder accelerator="" check={() => false} change={() => undefined} />,
      );
      fireEvent.click(container.querySelector(".record-block")!);
      const captured = fireEvent.keyDown(document.activeElement!, keyInit("KeyK", { ctrl: true }));
      expect(captured).toBe(false); // default prevented
      fireEvent.keyUp(document.activeElement!, keyInit("KeyK"));
      await act(() => vi.advanceTimersByTimeAsync(200));
      expect(container.querySelector(".shortcut-recorder--recording")).toBeNull();
      expect(fireEvent.keyDown(document.body, keyInit("KeyP"))).toBe(true);
      expect(seen).toEqual(["KeyP"]);
    } finally {
      window.removeEventListener("keydown", listener);
    }
  });

  it("removes its document listeners and its pending finish when it goes away while recording", async () => {
    const check = vi.fn(() => true);
    const { container, unmount } = render(
      <ShortcutRecorder accelerator="" check={check} change={() => undefined} />,
    );
    fireEvent.click(container.querySelector(".record-block")!);
    fireEvent.keyDown(document.activeElement!, keyInit("KeyK", { ctrl: true }));
    fireEvent.keyUp(document.activeElement!, keyInit("KeyK"));
    unmount();
    expect(fireEvent.keyDown(document.body, keyInit("KeyK", { ctrl: true }))).toBe(true);
    await act(() => vi.advanceTimersByTimeAsync(1000));
    expect(check).not.toHaveBeenCalled();
  });

  it("keeps an error under the stored accelerator until the next recording starts", async () => {
    const { container } = render(
      <ShortcutRecorder
        accelerator="Control+Shift+D"
        check={() => false}
        change={() => undefined}
      />,
    );
    fireEvent.click(container.querySelector(".record-block")!);
    fireEvent.keyDown(document.activeElement!, keyInit("KeyK", { ctrl: true }));
    fireEvent.keyUp(document.activeElement!, keyInit("KeyK"));
    await act(() => vi.advanceTimersByTimeAsync(200));
    expect([...container.querySelectorAll(".key")].map((key) => key.textContent)).toEqual([
      "Ctrl",
      "Shift",
      "D",
    ]);
    expect(container.querySelector(".shortcut-recorder--error")).not.toBeNull();
    fireEvent.click(container.querySelector(".record-block")!);
    expect(container.querySelector(".shortcut-recorder--error")).toBeNull();
    expect(screen.getByText("Press the desired keys")).toBeTruthy();
  });
});
