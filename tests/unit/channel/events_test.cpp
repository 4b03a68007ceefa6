// The event-name rule and the checked emit.
#include "channel/events.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/fake/fake_shell.hpp"

namespace vellumio {
namespace {

TEST(EventName, OnlyLettersDigitsAndFourMarks) {
  struct Case {
    const char* name;
    bool valid;
  };
  const Case cases[] = {
      {"refresh_settings", true},
      {"settings_navigate_tab", true},
      {"a-b/c:d_e", true},
      {"Update2", true},
      {"", false},
      {"with space", false},
      {"dot.ted", false},
      {"star*", false},
      {"naïve", false},
      {"new\nline", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_valid_event_name(c.name), c.valid) << c.name;
}

TEST(EmitEventToLabel, InvalidNameIsAnErrorCarryingTheNameAndSendsNothing) {
  platform::fake::FakeShell shell;
  Status status = emit_event_to_label(shell, "settings", "bad name!", "null");
  ASSERT_FALSE(status);
  EXPECT_THAT(status.error(), ::testing::HasSubstr("\"bad name!\""));
  EXPECT_TRUE(shell.calls().empty());
}

TEST(EmitEventToLabel, ValidNameIsDeliveredWithItsPayload) {
  platform::fake::FakeShell shell;
  shell.add_window("settings", true);
  ASSERT_TRUE(emit_event_to_label(shell, "settings", "settings_navigate_tab", "\"help\""));
  EXPECT_EQ(shell.calls(),
            std::vector<std::string>{"emit settings settings_navigate_tab \"help\""});
}

}  // namespace
}  // namespace vellumio
