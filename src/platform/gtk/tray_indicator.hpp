// The tray's AppIndicator, with a stand-in icon of our own for trays that
// only know the older XEmbed protocol.
#pragma once

#include <libayatana-appindicator/app-indicator.h>

namespace vellumio::platform::gtk {

// Main thread. As app_indicator_new_with_path (`theme_path` may be null).
//
// Without a StatusNotifier host the library puts a GtkStatusIcon in an XEmbed
// tray instead, and names it after it was built; GTK can only rename an icon
// that is already on screen by taking its window down and up again, which
// unbalances GDK's update freezing ("gdk_window_thaw_toplevel_updates:
// assertion … failed" at every start with such a tray). The stand-in made
// here is never renamed: its window class is the program's name already.
// It also keeps the library's own stand-in code from running at all: that
// code scans the icon theme's search path past the array's end (its loop
// goes on while the entry is NULL) and, when zeroed memory follows the array
// (AddressSanitizer's heap, a fresh mimalloc page), reads on until it faults.
AppIndicator* new_tray_indicator(const char* id, const char* icon_name, const char* theme_path);

}  // namespace vellumio::platform::gtk
