// Running script in a page: event delivery and evaluation for the tests.
#include "platform/gtk/page_scripts.hpp"

#include <webkit2/webkit2.h>

#include <memory>

namespace vellumio::platform::gtk {
namespace {

constexpr const char* kDeliverBody =
    "window.__VELLUMIO__ && window.__VELLUMIO__.__deliver(name, payload);";

// Awaits the listeners' answers: the first one that is not null or undefined.
constexpr const char* kDeliverAnsweredBody =
    "return window.__VELLUMIO__ ? window.__VELLUMIO__.__deliver(name, payload, true) : null;";

GVariant* event_arguments(const std::string& name, const std::string& payload_json) {
  GVariantBuilder arguments;
  g_variant_builder_init(&arguments, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&arguments, "{sv}", "name", g_variant_new_string(name.c_str()));
  g_variant_builder_add(&arguments, "{sv}", "payload", g_variant_new_string(payload_json.c_str()));
  return g_variant_builder_end(&arguments);
}

using Done = std::function<void(Result<std::string>)>;

// Runs `body` with `arguments` and hands `done` the awaited result as JSON.
void call_for_json(WebKitWebView* view, const char* body, gssize length, GVariant* arguments,
                   Done done) {
  webkit_web_view_call_async_javascript_function(
      view, body, length, arguments, nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Done> done(static_cast<Done*>(data));
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_call_async_javascript_function_finish(
            WEBKIT_WEB_VIEW(source), result, &error);
        if (!value) {
          std::string text = error ? error->message : "the script failed";
          if (error) g_error_free(error);
          (*done)(make_error(std::move(text)));
          return;
        }
        std::string json = "null";
        if (!jsc_value_is_undefined(value)) {
          if (char* text = jsc_value_to_json(value, 0)) {
            json = text;
            g_free(text);
          }
        }
        g_object_unref(value);
        (*done)(std::move(json));
      },
      new Done(std::move(done)));
}

}  // namespace

void deliver_event(WebKitWebView* view, const std::string& name, const std::string& payload_json) {
  webkit_web_view_call_async_javascript_function(
      view, kDeliverBody, -1, event_arguments(name, payload_json), nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer) {
        // A page that is still loading misses the event, as a browser tab would.
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_call_async_javascript_function_finish(
            WEBKIT_WEB_VIEW(source), result, &error);
        if (value) g_object_unref(value);
        if (error) g_error_free(error);
      },
      nullptr);
}

std::string async_function_body(const std::string& js) {
  if (js.find("return") != std::string::npos || js.find('\n') != std::string::npos ||
      js.find(';') != std::string::npos) {
    return js;
  }
  return "return (" + js + ");";
}

void deliver_event_for_answer(WebKitWebView* view, const std::string& name,
                              const std::string& payload_json,
                              std::function<void(Result<std::string>)> answered) {
  call_for_json(view, kDeliverAnsweredBody, -1, event_arguments(name, payload_json),
                std::move(answered));
}

void evaluate_in_page(WebKitWebView* view, const std::string& js,
                      std::function<void(Result<std::string>)> done) {
  const std::string body = async_function_body(js);
  call_for_json(view, body.c_str(), static_cast<gssize>(body.size()), nullptr, std::move(done));
}

}  // namespace vellumio::platform::gtk
