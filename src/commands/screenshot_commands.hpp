// The toolbar's screenshot command.
#pragma once

#include <chrono>

#include <nlohmann/json.hpp>

#include "channel/command_call.hpp"
#include "support/result.hpp"

namespace vellumio::commands {

// The least time between hiding the toolbar and capturing.
inline constexpr std::chrono::milliseconds kToolbarHidePause{100};
// The most: a page that does not draw (or a window manager that holds its
// frames), or a toolbar whose leaving changes too little of its area (one
// drawn over its own colour), delays the screenshot this long at worst. With
// every core busy the toolbar took up to a second to leave the screen.
inline constexpr std::chrono::milliseconds kToolbarHideBound{3000};

// Hides the overlay's toolbar, waits (no thread blocked) until the pause has
// passed and the overlay has put a frame without the toolbar on the screen,
// or the bound has passed, captures the first monitor into the screenshot
// folder, shows the toolbar again and stores the folder used. Answers later:
// {"filepath", "success": true} or {"error", "success": false} for a failed
// capture; an error text when the folder, the hide event or the settings
// fail. Screenshots run one at a time, so the toolbar of one never shows in
// the picture of another; a call during one starts when it ends.
Result<nlohmann::json> take_screenshot(CommandCall& call);

}  // namespace vellumio::commands
