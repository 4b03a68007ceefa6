// Waiting until something a page takes out of view has left the screen.
// Main thread only.
#pragma once

#include <chrono>
#include <functional>
#include <optional>

typedef struct _GtkWidget GtkWidget;

namespace vellumio::platform::gtk {

// A rectangle of a window, in the window's (logical) pixels.
struct WindowArea {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// Delivers the event that takes something out of view, and hands its
// argument the area the page names for it (none: nothing) once the page has
// committed the frame without it. It may never call it.
using AskForArea = std::function<void(std::function<void(std::optional<WindowArea>)>)>;

// Keeps what the top-level `window` and the screen under it show now, then
// calls `ask`. Calls `done(true)` once, after the page's answer, most of the
// named area's pixels in the window differ from before and the screen shows
// most of those changed; `done(true)` at once when the window is not mapped,
// stops being mapped, or the page names no area; `done(false)` when that has
// not happened within `bound`.
void watch_area_change(GtkWidget* window, GtkWidget* view, std::chrono::milliseconds bound,
                       const AskForArea& ask, std::function<void(bool changed)> done);

}  // namespace vellumio::platform::gtk
