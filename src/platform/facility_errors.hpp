// Error texts that every implementation of the platform facilities gives for
// the same failure, so what a caller or a page sees does not depend on which
// implementation answered (the program's or the unit tests' fake).
#pragma once

#include <string>

namespace vellumio::platform::errors {

// A window operation named a label that no window has.
inline std::string no_window_labelled(const std::string& label) {
  return "no window labelled \"" + label + "\"";
}

// A window was to be built with a label that a window has already.
inline std::string window_exists_already(const std::string& label) {
  return "a window labelled \"" + label + "\" exists already";
}

// A tray operation named an item id that the tray does not hold.
inline std::string no_tray_item(const std::string& id) { return "no tray item " + id; }

// A screen capture of an area without pixels.
inline std::string empty_capture_area() { return "the capture area is empty"; }

}  // namespace vellumio::platform::errors
