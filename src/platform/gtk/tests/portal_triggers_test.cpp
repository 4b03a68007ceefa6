// Triggers in the desktop portal's words: the one we ask for, and whether the
// one the desktop describes back is the combination we asked for.
#include <gtest/gtest.h>

#include "platform/gtk/accelerator_keys.hpp"
#include "platform/gtk/portal_triggers.hpp"

namespace vellumio::platform::gtk {
namespace {

KeyCombination combination_of(const char* accelerator) {
  auto parsed = parse_accelerator(accelerator);
  EXPECT_TRUE(parsed.ok()) << accelerator;
  return parsed.ok() ? parsed.value() : KeyCombination{};
}

TEST(PortalTrigger, ModifiersInFixedOrderThenTheKeysymName) {
  const std::pair<const char*, const char*> cases[] = {
      {"CmdOrCtrl+Shift+D", "CTRL+SHIFT+d"},
      {"Shift+Control+D", "CTRL+SHIFT+d"},
      {"Meta+Alt+Shift+Control+Z", "CTRL+ALT+SHIFT+LOGO+z"},
      {"Alt+F4", "ALT+F4"},
      {"Control+Space", "CTRL+space"},
      {"Super+1", "LOGO+1"},
      {"Control+,", "CTRL+comma"},
      {"Control+Plus", "CTRL+plus"},
      {"PageUp", "Prior"},
  };
  for (const auto& [accelerator, trigger] : cases) {
    EXPECT_EQ(portal_trigger_of(combination_of(accelerator)), trigger) << accelerator;
  }
}

struct DescriptionCase {
  const char* accelerator;
  const char* description;
  TriggerMatch match;
};

TEST(TriggerDescription, SameDifferentOrUnreadable) {
  const DescriptionCase cases[] = {
      // What we asked for, as different desktops write it back.
      {"CmdOrCtrl+Shift+D", "CTRL+SHIFT+d", TriggerMatch::Same},
      {"CmdOrCtrl+Shift+D", "Ctrl+Shift+D", TriggerMatch::Same},
      {"CmdOrCtrl+Shift+D", "Shift+Ctrl+D", TriggerMatch::Same},
      {"CmdOrCtrl+Shift+D", "<Control><Shift>d", TriggerMatch::Same},
      {"CmdOrCtrl+Shift+D", " Ctrl + Shift + D ", TriggerMatch::Same},
      {"Meta+K", "LOGO+k", TriggerMatch::Same},
      {"Meta+K", "Super+K", TriggerMatch::Same},
      {"Alt+PageUp", "ALT+Prior", TriggerMatch::Same},
      {"Alt+PageUp", "Alt+Page_Up", TriggerMatch::Same},
      {"Control+,", "CTRL+comma", TriggerMatch::Same},
      {"Control+Plus", "Ctrl++", TriggerMatch::Same},
      {"Control+Space", "Ctrl+Space", TriggerMatch::Same},
      // The user (or the desktop) chose another combination.
      {"CmdOrCtrl+Shift+D", "Ctrl+Alt+X", TriggerMatch::Different},
      {"CmdOrCtrl+Shift+D", "Ctrl+D", TriggerMatch::Different},
      {"CmdOrCtrl+Shift+D", "LOGO+SHIFT+d", TriggerMatch::Different},
      {"CmdOrCtrl+Shift+D", "F9", TriggerMatch::Different},
      {"Alt+PageUp", "ALT+Next", TriggerMatch::Different},
      // Nothing we can read: no verdict, so no refusal.
      {"CmdOrCtrl+Shift+D", "", TriggerMatch::Unknown},
      {"CmdOrCtrl+Shift+D", "   ", TriggerMatch::Unknown},
      {"CmdOrCtrl+Shift+D", "Strg+Umschalt+D", TriggerMatch::Unknown},
      {"CmdOrCtrl+Shift+D", "Press Ctrl and D", TriggerMatch::Unknown},
      {"CmdOrCtrl+Shift+D", "Hyper+D", TriggerMatch::Unknown},
  };
  for (const auto& row : cases) {
    EXPECT_EQ(compare_trigger_description(row.description, combination_of(row.accelerator)),
              row.match)
        << row.accelerator << " vs \"" << row.description << '"';
  }
}

}  // namespace
}  // namespace vellumio::platform::gtk
