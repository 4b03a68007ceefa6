// The page's one toast. Every message gets its own timer, and a timer clears
// only its own message: a second toast is not cut short by the first one's.
import { useCallback, useEffect, useRef, useState } from "react";

export const TOAST_DURATION_MS = 3000;

export type ToastKind = "success" | "error";

export interface Toast {
  id: number;
  text: string;
  kind: ToastKind;
}

export type ShowToast = (text: string, kind?: ToastKind) => void;

export function useToast(): { toast: Toast | undefined; showToast: ShowToast } {
  const [toast, setToast] = useState<Toast>();
  const lastId = useRef(0);
  const timers = useRef(new Set<ReturnType<typeof setTimeout>>());

  useEffect(() => {
    const pending = timers.current;
    return () => {
      pending.forEach((timer) => clearTimeout(timer));
      pending.clear();
    };
  }, []);

  const showToast = useCallback<ShowToast>((text, kind = "success") => {
    lastId.current += 1;
    const id = lastId.current;
    setToast({ id, text, kind });
    const timer = setTimeout(() => {
      timers.current.delete(timer);
      setToast((current) => (current?.id === id ? undefined : current));
    }, TOAST_DURATION_MS);
    timers.current.add(timer);
  }, []);

  return { toast, showToast };
}
