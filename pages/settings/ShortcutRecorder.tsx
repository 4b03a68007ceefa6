// Records a key combination. While recording, the document's key and blur
// events are captured here and nowhere else; the combination is taken 200 ms
// after the last key-up (or blur) and checked before it is handed on.
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from "react";
import { humanizeKeyPart } from "../shared/pageHelpers";
import { isAcceptableList, pressedKeyList } from "./recorderKeys";

export const FINISH_DELAY_MS = 200;

export interface RecorderLabels {
  idle: string;
  recording: string;
  helper: string;
  unavailable: string;
}

export const DEFAULT_RECORDER_LABELS: RecorderLabels = {
  idle: "Record shortcut",
  recording: "Recording...",
  helper: "Press the desired keys",
  unavailable: "Shortcut unavailable",
};

export interface ShortcutRecorderProps {
  accelerator: string;
  check: (text: string) => boolean | Promise<boolean>;
  change: (text: string) => void;
  compact?: boolean;
  labels?: RecorderLabels;
  isMac?: boolean;
}

const MAC_GLYPHS = new Set(["⌘", "⌃", "⌥", "⇧"]);

export function HotkeyPill({ tokens, isMac }: { tokens: readonly string[]; isMac: boolean }) {
  return (
    <span className="hotkey-pill">
      {tokens.map((token, index) => {
        const shown = humanizeKeyPart(token, isMac);
        return (
          <kbd key={index} className={MAC_GLYPHS.has(shown) ? "key key--glyph" : "key"}>
            {shown}
          </kbd>
        );
      })}
    </span>
  );
}

export function ShortcutRecorder(props: ShortcutRecorderProps) {
  const { accelerator, compact = false, labels = DEFAULT_RECORDER_LABELS, isMac = false } = props;
  const [recording, setRecording] = useState(false);
  const [keys, setKeys] = useState<string[]>([]);
  const [error, setError] = useState("");

  // Read by the document listeners, which must see the latest values without
  // being attached again.
  const keysRef = useRef<string[]>([]);
  const timerRef = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const recordingRef = useRef(false);
  const mountedRef = useRef(true);
  const inputRef = useRef<HTMLInputElement>(null);
  const latest = useRef(props);
  useLayoutEffect(() => {
    latest.current = props;
  });

  const cancelFinish = useCallback(() => {
    if (timerRef.current !== undefined) {
      clearTimeout(timerRef.current);
      timerRef.current = undefined;
    }
  }, []);

  const stopRecording = useCallback(() => {
    cancelFinish();
    recordingRef.current = false;
    keysRef.current = [];
    setKeys([]);
    setRecording(false);
  }, [cancelFinish]);

  const finish = useCallback(
    async (list: string[]) => {
      const {
        check,
        compact: isCompact = false,
        labels: texts = DEFAULT_RECORDER_LABELS,
      } = latest.current;
      if (list.length > 0 && !isAcceptableList(list, isCompact)) {
        setError(texts.unavailable);
      } else if (list.length > 0) {
        const text = list.join("+");
        let accepted = false;
        try {
          accepted = (await check(text)) === true;
        } catch {
          // A check that cannot answer counts as a refusal, so recording ends
          // and the keyboard is not left captured.
          accepted = false;
        }
        if (!mountedRef.current) {
          return;
        }
        if (accepted) {
          // The row as it is now: it may have rendered again during the check.
          latest.current.change(text);
          setError("");
        } else {
          setError(texts.unavailable);
        }
      }
      stopRecording();
    },
    [stopRecording],
  );

  useEffect(() => {
    mountedRef.current = true;
    return () => {
      mountedRef.current = false;
    };
  }, []);

  useEffect(() => {
    if (!recording) {
      return;
    }
    inputRef.current?.focus();
    const scheduleFinish = () => {
      cancelFinish();
      const list = keysRef.current;
      timerRef.current = setTimeout(() => {
        timerRef.current = undefined;
        void finish(list);
      }, FINISH_DELAY_MS);
    };
    const onKeyDown = (event: KeyboardEvent) => {
      event.preventDefault();
      event.stopPropagation();
      if (event.repeat || event.key === "Dead") {
        return;
      }
      cancelFinish();
      const list = pressedKeyList(event, latest.current.isMac ?? false);
      keysRef.current = list;
      setKeys(list);
    };
    const onKeyUp = (event: KeyboardEvent) => {
      event.preventDefault();
      event.stopPropagation();
      scheduleFinish();
    };
    const onBlur = () => scheduleFinish();
    document.addEventListener("keydown", onKeyDown, true);
    document.addEventListener("keyup", onKeyUp, true);
    document.addEventListener("blur", onBlur, true);
    return () => {
      document.removeEventListener("keydown", onKeyDown, true);
      document.removeEventListener("keyup", onKeyUp, true);
      document.removeEventListener("blur", onBlur, true);
      cancelFinish();
    };
  }, [recording, finish, cancelFinish]);

  const start = () => {
    if (recordingRef.current) {
      return;
    }
    recordingRef.current = true;
    keysRef.current = [];
    setKeys([]);
    setError("");
    setRecording(true);
  };

  const shownTokens = recording
    ? keys
    : accelerator === "" || accelerator === "[NULL]"
      ? []
      : accelerator.split("+");
  const status = error !== "" ? error : recording ? labels.helper : "";
  const classes = ["shortcut-recorder"];
  if (recording) classes.push("shortcut-recorder--recording");
  if (error !== "") classes.push("shortcut-recorder--error");
  if (compact) classes.push("shortcut-recorder--compact");

  return (
    <div className={classes.join(" ")}>
      {recording && (
        <input
          ref={inputRef}
          className="shortcut-input"
          readOnly
          value=""
          aria-label={labels.recording}
        />
      )}
      <div
        className={recording ? "record-block recording" : "record-block"}
        role="button"
        tabIndex={0}
        onClick={start}
      >
        <div className="record-block-content">
          {shownTokens.length > 0 ? (
            <HotkeyPill tokens={shownTokens} isMac={isMac} />
          ) : (
            <span className="placeholder">{recording ? labels.recording : labels.idle}</span>
          )}
          {status !== "" && <span className="record-block-status">{status}</span>}
        </div>
      </div>
    </div>
  );
}
