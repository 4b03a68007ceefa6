// Running script in a page: event delivery, and evaluation for the tests.
#pragma once

#include <functional>
#include <string>

#include "support/result.hpp"

typedef struct _WebKitWebView WebKitWebView;

namespace vellumio::platform::gtk {

// Main thread. Hands event `name` and its payload (JSON text) to the page's
// listeners; both travel as arguments, never as script source.
void deliver_event(WebKitWebView* view, const std::string& name, const std::string& payload_json);

// Main thread. Delivers the event as deliver_event does and calls `answered`
// on the main thread with the listeners' answer as JSON text: the first that
// is neither null nor undefined, once every listener's answer has settled
// ("null" when none answers). A page that never settles never calls it.
void deliver_event_for_answer(WebKitWebView* view, const std::string& name,
                              const std::string& payload_json,
                              std::function<void(Result<std::string>)> answered);

// The body of an async function for `js`: `js` itself when it reads like a
// body (it says return, or has several statements or lines), else
// "return (js);".
std::string async_function_body(const std::string& js);

// Main thread. Runs `js` (see async_function_body) in the page, awaits it and
// calls `done` on the main thread with the result as JSON text ("null" for
// undefined and for values JSON cannot express).
void evaluate_in_page(WebKitWebView* view, const std::string& js,
                      std::function<void(Result<std::string>)> done);

}  // namespace vellumio::platform::gtk
