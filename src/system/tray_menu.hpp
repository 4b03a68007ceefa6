// The tray icon and its menu of seven items, built once by the set-up hook.
#pragma once

#include "platform/result.hpp"
#include "platform/shell.hpp"

namespace vellumio {

// Builds the tray and stores its item handles in AppState::tray_items.
// A failure is fatal for the set-up hook.
Status build_tray(platform::Shell& shell);

}  // namespace vellumio
