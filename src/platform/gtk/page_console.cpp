// The pages' console warnings and errors on standard error (see the header).
#include "platform/gtk/page_console.hpp"

#include <webkit2/webkit2.h>

#include "platform/gtk/web_context.hpp"
#include "support/stderr_line.hpp"

namespace vellumio::platform::gtk {
namespace {

bool is_continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string console_line(const std::string& label, std::string_view message) {
  const auto colon = message.find(':');
  if (colon == std::string_view::npos) return {};
  const std::string_view level = message.substr(0, colon);
  std::string_view text = message.substr(colon + 1);
  const char* level_word = level == "warn" ? "warning: " : level == "error" ? "error: " : nullptr;
  if (!level_word) return {};

  bool cut = false;
  if (text.size() > kConsoleTextLimit) {
    std::size_t end = kConsoleTextLimit;
    while (end > 0 && is_continuation_byte(text[end])) --end;
    text = text.substr(0, end);
    cut = true;
  }
  std::string line = "page " + label + ": " + level_word;
  for (char c : text) line += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? ' ' : c;
  if (cut) line += "…";
  return stderr_line(line);
}

ConsoleRate::Verdict ConsoleRate::admit(Clock::time_point now) {
  if (!started_ || now - period_start_ >= kConsolePeriod) {
    started_ = true;
    period_start_ = now;
    written_ = 0;
    noticed_ = false;
  }
  if (written_ < kConsoleLinesPerPeriod) {
    ++written_;
    return Verdict::Write;
  }
  if (noticed_) return Verdict::Drop;
  noticed_ = true;
  return Verdict::WriteNotice;
}

PageConsole::PageConsole(WebKitWebView* view, WebKitUserContentManager* manager, std::string label,
                         std::string origin)
    : view_(view),
      manager_(WEBKIT_USER_CONTENT_MANAGER(g_object_ref(manager))),
      label_(std::move(label)),
      origin_(std::move(origin)) {
  std::string signal = std::string("script-message-received::") + kConsoleHandler;
  g_signal_connect(manager_, signal.c_str(), G_CALLBACK(on_message), this);
  webkit_user_content_manager_register_script_message_handler(manager_, kConsoleHandler);
}

PageConsole::~PageConsole() {
  g_signal_handlers_disconnect_by_data(manager_, this);
  webkit_user_content_manager_unregister_script_message_handler(manager_, kConsoleHandler);
  g_object_unref(manager_);
}

void PageConsole::on_message(WebKitUserContentManager*, void* result_pointer, void* self_pointer) {
  auto* self = static_cast<PageConsole*>(self_pointer);
  const char* uri = webkit_web_view_get_uri(self->view_);
  if (!uri || !is_app_uri(uri, self->origin_)) return;
  JSCValue* value =
      webkit_javascript_result_get_js_value(static_cast<WebKitJavascriptResult*>(result_pointer));
  if (!jsc_value_is_string(value)) return;
  char* text = jsc_value_to_string(value);
  const std::string line = console_line(self->label_, text ? text : "");
  g_free(text);
  if (line.empty()) return;
  switch (self->rate_.admit(ConsoleRate::Clock::now())) {
    case ConsoleRate::Verdict::Write: write_stderr(line); break;
    case ConsoleRate::Verdict::WriteNotice:
      write_stderr_line("page " + self->label_ + ": more console lines than " +
                        std::to_string(kConsoleLinesPerPeriod) + " in " +
                        std::to_string(kConsolePeriod.count()) +
                        " s; the rest of them are left out");
      break;
    case ConsoleRate::Verdict::Drop: break;
  }
}

}  // namespace vellumio::platform::gtk
