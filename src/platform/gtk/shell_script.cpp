// The script injected into every page at document start: window.__VELLUMIO__.
// It runs before the page's own scripts and outside its content security
// policy; it only turns calls into messages and messages into promises.
#include "platform/gtk/shell_script.hpp"

#include <cstdio>

namespace vellumio::platform::gtk {
namespace {

// The script is a function expression; shell_script_source calls it with the
// window's page data as a string literal.
constexpr const char* kShellScript = R"js(((pageDataText) => {
  "use strict";
  const handlers = window.webkit && window.webkit.messageHandlers;
  const calls = handlers && handlers.vellumio;
  if (!calls) return;
  // Taken now, so a page that later replaces these cannot redirect the bridge.
  const post = calls.postMessage.bind(calls);
  const dragChannel = handlers.vellumioDrag;
  const postDrag = dragChannel ? dragChannel.postMessage.bind(dragChannel) : null;
  const stringify = JSON.stringify;
  const parse = JSON.parse;

  // Warnings and errors also go to the native side, which writes them to
  // standard error (bounded there); other console lines stay in the page.
  const consoleChannel = handlers.vellumioConsole;
  if (consoleChannel) {
    const postConsole = consoleChannel.postMessage.bind(consoleChannel);
    const describe = (value) => {
      try {
        if (typeof value === "string") return value;
        if (value instanceof Error) return value.stack ? `${value}\n${value.stack}` : String(value);
        if (value !== null && typeof value === "object") return stringify(value) ?? String(value);
        return String(value);
      } catch {
        return Object.prototype.toString.call(value);
      }
    };
    const forward = (level, values) => {
      try {
        postConsole(`${level}:${values.map(describe).join(" ").slice(0, 4096)}`);
      } catch {
        // the console itself must never fail
      }
    };
    for (const level of ["warn", "error"]) {
      const original = console[level];
      console[level] = function (...values) {
        forward(level, values);
        return original.apply(this, values);
      };
    }
    window.addEventListener("error", (event) => {
      forward("error", [event.error ?? event.message]);
    });
    window.addEventListener("unhandledrejection", (event) => {
      forward("error", ["Unhandled Promise Rejection:", event.reason]);
    });
  }
  const logError = console.error.bind(console);

  // Rejections are plain strings, never Error objects: pages compare texts.
  async function invoke(cmd, args = {}) {
    let text;
    try {
      text = await post(stringify({ cmd, args }));
    } catch (error) {
      throw String(error && error.message !== undefined ? error.message : error);
    }
    const envelope = parse(text);
    if (envelope.ok) return envelope.value;
    throw envelope.error;
  }

  const listeners = new Map();  // id -> { event, handler }

  async function listen(event, handler) {
    const id = await invoke("plugin:event|listen", { event });
    listeners.set(id, { event, handler });
    let listening = true;
    return async () => {
      if (!listening) return;
      listening = false;
      listeners.delete(id);
      await invoke("plugin:event|unlisten", { event, eventId: id });
    };
  }

  // Called by the native side with the payload as JSON text; each handler
  // gets its own copy and one failing handler does not stop the others.
  // With `answered`, resolves with the first of the listeners' answers that
  // is neither null nor undefined, once all have settled (else null).
  function deliver(name, payloadText, answered) {
    const answers = [];
    for (const [id, entry] of [...listeners]) {
      if (entry.event !== name) continue;
      try {
        const result = entry.handler({ event: name, id, payload: parse(payloadText) });
        if (result && typeof result.then === "function") {
          answers.push(result.then(undefined, (error) => { logError(error); return null; }));
        } else {
          answers.push(result);
        }
      } catch (error) {
        logError(error);
      }
    }
    if (!answered) return undefined;
    return Promise.all(answers).then((values) => {
      const answer = values.find((value) => value !== undefined && value !== null);
      return answer === undefined ? null : answer;
    });
  }

  // Title-bar dragging for undecorated windows. Controls inside a drag
  // region stay clickable: a window-manager move would swallow their click.
  if (postDrag) {
    window.addEventListener("mousedown", (event) => {
      if (event.button !== 0 || event.detail !== 1) return;
      const target = event.target;
      if (!(target instanceof Element)) return;
      const region = target.closest("[data-tessel-drag-region]");
      if (!region) return;
      const control = target.closest("button, a[href], input, select, textarea, label, [role=button], [contenteditable]");
      if (control && region.contains(control)) return;
      postDrag("");
    }, true);
  }

  // Page data that is not a JSON object is dropped rather than breaking the
  // bridge for the whole page.
  function readPageData() {
    let data;
    try {
      data = parse(pageDataText);
    } catch {
      return Object.freeze({});
    }
    if (data === null || typeof data !== "object" || Array.isArray(data)) return Object.freeze({});
    const freezeDeep = (value) => {
      if (value !== null && typeof value === "object") {
        for (const member of Object.values(value)) freezeDeep(member);
        Object.freeze(value);
      }
      return value;
    };
    return freezeDeep(data);
  }

  Object.defineProperty(window, "__VELLUMIO__", {
    value: Object.freeze({ invoke, listen, pageData: readPageData(), __deliver: deliver }),
    writable: false,
    configurable: false,
    enumerable: false,
  });
}))js";

}  // namespace

std::string js_string_literal(std::string_view text) {
  std::string literal = "\"";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      literal += '\\';
      literal += c;
    } else if (byte < 0x20) {
      char escaped[7];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      literal += escaped;
    } else {
      literal += c;  // UTF-8 passes through: U+2028 and U+2029 are legal in literals
    }
  }
  literal += '"';
  return literal;
}

std::string shell_script_source(std::string_view page_data_json) {
  // User scripts take no arguments, so the data travels as a string literal
  // that the script parses as JSON; it is never evaluated as code.
  return std::string(kShellScript) + "(" +
         js_string_literal(page_data_json.empty() ? "{}" : page_data_json) + ");\n";
}

}  // namespace vellumio::platform::gtk
