// Monitors as the program sees them: rectangles in physical pixels.
#pragma once

#include <optional>

#include "platform/shell.hpp"

typedef struct _GtkWidget GtkWidget;

namespace vellumio::platform::gtk {

// Main thread. The monitor showing most of `window` (its requested place
// while it is hidden), if any.
std::optional<Monitor> monitor_of_window(GtkWidget* window);
// Main thread. The primary monitor, else the first one: X servers without a
// desktop (Xvfb) often name no primary.
std::optional<Monitor> primary_monitor();
// Main thread. GDK's number of the monitor whose rectangle is `area`, else
// of the one holding its centre; none when no monitor does.
std::optional<int> monitor_number_of(const Rect& area);

}  // namespace vellumio::platform::gtk
