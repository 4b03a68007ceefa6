// Screen capture over X11: RandR monitors, MIT-SHM where the server shares
// memory with us, plain XGetImage otherwise.
#pragma once

#include <memory>

#include "platform/screen_capture.hpp"

namespace vellumio::platform::gtk {

// Any thread. Uses a display connection of its own (opened on first use,
// from $DISPLAY), so workers may capture while the main loop runs.
std::unique_ptr<ScreenCapture> make_screen_capture();

}  // namespace vellumio::platform::gtk
