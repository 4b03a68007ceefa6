// Key combinations as the desktop portal's global shortcuts speak of them:
// the trigger we ask for ("CTRL+SHIFT+d", modifier names and an xkb keysym
// name joined by "+") and whether the trigger the desktop describes back
// ("Ctrl+Shift+D", "<Control><Shift>d", ...) is that same combination.
// Pure: no bus, no display.
#pragma once

#include <string>
#include <string_view>

#include "platform/gtk/accelerator_keys.hpp"

namespace vellumio::platform::gtk {

// Modifiers in the order CTRL, ALT, SHIFT, LOGO, then the key's keysym name.
std::string portal_trigger_of(const KeyCombination& combination);

enum class TriggerMatch {
  Same,       // the description names this combination
  Different,  // it names another one
  Unknown,    // it is empty or reads as no combination we know
};

// Descriptions are written for people and differ between desktops (and may be
// translated), so one that cannot be read is Unknown, never Different.
TriggerMatch compare_trigger_description(std::string_view description,
                                         const KeyCombination& combination);

}  // namespace vellumio::platform::gtk
