// The pages' console warnings and errors on standard error: the injected
// script forwards them, this writes one bounded line per message. Not the
// pages' error reporting (that goes to the error-reporting service).
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitUserContentManager WebKitUserContentManager;

namespace vellumio::platform::gtk {

// The handler name the injected script posts console messages to.
inline constexpr const char* kConsoleHandler = "vellumioConsole";

// Bytes of page text per line, and lines per page and period: a page that
// logs in a loop cannot flood standard error.
inline constexpr std::size_t kConsoleTextLimit = 1000;
inline constexpr int kConsoleLinesPerPeriod = 20;
inline constexpr std::chrono::seconds kConsolePeriod{10};

// "[Vellumio] page <label>: <text>\n" for a message as the injected script
// posts it ("warn:<text>" or "error:<text>"; the level is written as
// "warning: " or "error: "). Control characters become spaces, so a message
// is one line; text past kConsoleTextLimit bytes is cut at a character
// boundary and ends with "…". Empty for a message of another form.
std::string console_line(const std::string& label, std::string_view message);

// Lets through kConsoleLinesPerPeriod lines per period, which starts with the
// first line after the previous period ended; then one notice; then nothing
// until the period ends.
class ConsoleRate {
 public:
  using Clock = std::chrono::steady_clock;
  enum class Verdict { Write, WriteNotice, Drop };
  Verdict admit(Clock::time_point now);

 private:
  bool started_ = false;
  Clock::time_point period_start_{};
  int written_ = 0;
  bool noticed_ = false;
};

// Main thread. Listens for the console messages of one view's pages on
// `manager` for as long as it lives; only pages of `origin` are heard.
class PageConsole {
 public:
  PageConsole(WebKitWebView* view, WebKitUserContentManager* manager, std::string label,
              std::string origin);
  ~PageConsole();
  PageConsole(const PageConsole&) = delete;
  PageConsole& operator=(const PageConsole&) = delete;

 private:
  static void on_message(WebKitUserContentManager* manager, void* result, void* self);

  WebKitWebView* view_;
  WebKitUserContentManager* manager_;
  std::string label_;
  std::string origin_;
  ConsoleRate rate_;
};

}  // namespace vellumio::platform::gtk
