// The page bridge of one web view: the injected script in, page calls out.
#include "platform/gtk/page_bridge.hpp"

#include <webkit2/webkit2.h>

#include <atomic>
#include <cstdlib>
#include <ctime>

#include "platform/gtk/page_console.hpp"
#include "platform/gtk/page_message.hpp"
#include "platform/gtk/script_reply.hpp"
#include "platform/gtk/shell_script.hpp"
#include "platform/gtk/web_context.hpp"
#include "support/developer_switches.hpp"
#include "support/stderr_line.hpp"

namespace vellumio::platform::gtk {

PageBridge::PageBridge(WebKitWebView* view, WebKitUserContentManager* manager, std::string label,
                       std::string origin, const std::string& page_data_json, OnCall on_call)
    : view_(view),
      manager_(WEBKIT_USER_CONTENT_MANAGER(g_object_ref(manager))),
      label_(std::move(label)),
      origin_(std::move(origin)),
      on_call_(std::move(on_call)),
      replies_(std::make_shared<ReplyBook>()),
      console_(std::make_unique<PageConsole>(view, manager, label_, origin_)) {
  const std::string source = shell_script_source(page_data_json);
  WebKitUserScript* script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager_, script);
  webkit_user_script_unref(script);
  // Connected before registering, so no message can arrive unheard.
  std::string signal = std::string("script-message-with-reply-received::") + kCallHandler;
  g_signal_connect(manager_, signal.c_str(), G_CALLBACK(on_message), this);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager_, kCallHandler,
                                                                         nullptr);
}

PageBridge::~PageBridge() {
  g_signal_handlers_disconnect_by_data(manager_, this);
  webkit_user_content_manager_unregister_script_message_handler(manager_, kCallHandler);
  replies_->close_all("the window was closed before the call was answered");
  g_object_unref(manager_);
}

namespace {

// The start-up benchmark measures exec → the first page message; it asks for
// one stderr line with the monotonic time of that message.
void trace_first_message() {
  static std::atomic<bool> traced{false};
  static const bool wanted = developer_switch("VELLUMIO_TRACE_FIRST_MESSAGE").has_value();
  if (!wanted || traced.exchange(true)) return;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  write_stderr_line(
      "first page message at ",
      std::to_string(static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec));
}

}  // namespace

int PageBridge::on_message(WebKitUserContentManager*, void* value_pointer, void* reply_pointer,
                           void* self_pointer) {
  trace_first_message();
  auto* self = static_cast<PageBridge*>(self_pointer);
  auto* value = static_cast<JSCValue*>(value_pointer);
  auto reply = self->replies_->open(static_cast<WebKitScriptMessageReply*>(reply_pointer),
                                    jsc_value_get_context(value));
  auto responder = std::make_shared<ScriptResponder>(std::move(reply));

  const char* uri = webkit_web_view_get_uri(self->view_);
  std::string page_uri = uri ? uri : "";
  if (!is_app_uri(page_uri, self->origin_)) {
    responder->reject("calls are only accepted from pages of " + self->origin_);
    return TRUE;
  }
  if (!jsc_value_is_string(value)) {
    responder->reject("malformed message: not a string");
    return TRUE;
  }
  char* text = jsc_value_to_string(value);
  auto message = parse_page_message(text ? text : "");
  g_free(text);
  if (!message) {
    responder->reject(message.error());
    return TRUE;
  }
  self->on_call_(PageCall{self->label_, std::move(page_uri), std::move(message.value().cmd),
                          std::move(message.value().args_json), responder});
  return TRUE;  // answered now or later through the responder
}

}  // namespace vellumio::platform::gtk
