// The lines the pages' console warnings and errors become, and how many of
// them a page may write.
#include "platform/gtk/page_console.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vellumio::platform::gtk {
namespace {

TEST(ConsoleLine, OneBoundedLinePerMessage) {
  const std::string long_text(kConsoleTextLimit + 50, 'x');
  // "é" is two bytes: a cut that would split it ends before it.
  const std::string long_accented = std::string(kConsoleTextLimit - 1, 'x') + "é";
  struct Case {
    std::string message;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"warn:careful", "[Vellumio] page main: warning: careful\n"},
      {"error:boom", "[Vellumio] page main: error: boom\n"},
      {"error:a:b", "[Vellumio] page main: error: a:b\n"},
      {"error:", "[Vellumio] page main: error: \n"},
      {"error:line 1\nline 2\r\ttab\x1b[31m",
       "[Vellumio] page main: error: line 1 line 2  tab [31m\n"},
      {"warn:" + long_text,
       "[Vellumio] page main: warning: " + std::string(kConsoleTextLimit, 'x') + "…\n"},
      {"warn:" + long_accented,
       "[Vellumio] page main: warning: " + std::string(kConsoleTextLimit - 1, 'x') + "…\n"},
      {"log:chatter", ""},
      {"info:chatter", ""},
      {"no level", ""},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(console_line("main", c.message), c.line) << c.message.substr(0, 40);
}

TEST(ConsoleRate, WritesAPeriodsShareThenOneNoticeThenNothing) {
  using Verdict = ConsoleRate::Verdict;
  using std::chrono::milliseconds;
  ConsoleRate rate;
  const auto start = ConsoleRate::Clock::time_point{} + std::chrono::hours(1);
  for (int i = 0; i < kConsoleLinesPerPeriod; ++i) {
    EXPECT_EQ(rate.admit(start + milliseconds(i)), Verdict::Write) << i;
  }
  EXPECT_EQ(rate.admit(start + milliseconds(100)), Verdict::WriteNotice);
  EXPECT_EQ(rate.admit(start + milliseconds(200)), Verdict::Drop);
  EXPECT_EQ(rate.admit(start + kConsolePeriod - milliseconds(1)), Verdict::Drop);

  // A new period starts with the first line after the last one ended.
  const auto later = start + kConsolePeriod + milliseconds(5);
  EXPECT_EQ(rate.admit(later), Verdict::Write);
  for (int i = 1; i < kConsoleLinesPerPeriod; ++i)
    EXPECT_EQ(rate.admit(later), Verdict::Write) << i;
  EXPECT_EQ(rate.admit(later), Verdict::WriteNotice);
}

}  // namespace
}  // namespace vellumio::platform::gtk
