// Monitors as the program sees them: rectangles in physical pixels.
#include "platform/gtk/monitors.hpp"

#include <X11/extensions/Xrandr.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace vellumio::platform::gtk {
namespace {

// The output's name ("DP-1") where RandR has one, else the model.
std::string monitor_name(GdkMonitor* monitor) {
  std::string name;
  GdkDisplay* display = gdk_monitor_get_display(monitor);
  if (GDK_IS_X11_DISPLAY(display) && GDK_IS_X11_MONITOR(monitor)) {
    Display* xdisplay = gdk_x11_display_get_xdisplay(display);
    RROutput output = gdk_x11_monitor_get_output(monitor);
    XRRScreenResources* resources =
        XRRGetScreenResourcesCurrent(xdisplay, DefaultRootWindow(xdisplay));
    if (resources && output) {
      if (XRROutputInfo* info = XRRGetOutputInfo(xdisplay, resources, output)) {
        name.assign(info->name, static_cast<std::size_t>(info->nameLen));
        XRRFreeOutputInfo(info);
      }
    }
    if (resources) XRRFreeScreenResources(resources);
  }
  if (name.empty()) {
    if (const char* model = gdk_monitor_get_model(monitor)) name = model;
  }
  return name;
}

std::optional<Monitor> describe(GdkMonitor* monitor) {
  if (!monitor) return std::nullopt;
  GdkRectangle area;
  gdk_monitor_get_geometry(monitor, &area);
  const int scale = gdk_monitor_get_scale_factor(monitor);
  return Monitor{monitor_name(monitor),
                 Rect{area.x * scale, area.y * scale, area.width * scale, area.height * scale},
                 static_cast<double>(scale)};
}

}  // namespace

std::optional<Monitor> monitor_of_window(GtkWidget* window) {
  GdkDisplay* display = gtk_widget_get_display(window);
  GdkWindow* gdk_window = gtk_widget_get_window(window);
  if (gdk_window && gtk_widget_get_mapped(window)) {
    return describe(gdk_display_get_monitor_at_window(display, gdk_window));
  }
  // Hidden: where it will appear, its requested position's centre.
  int x = 0, y = 0, width = 0, height = 0;
  gtk_window_get_position(GTK_WINDOW(window), &x, &y);
  gtk_window_get_size(GTK_WINDOW(window), &width, &height);
  return describe(gdk_display_get_monitor_at_point(display, x + width / 2, y + height / 2));
}

std::optional<Monitor> primary_monitor() {
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return std::nullopt;
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  if (!monitor && gdk_display_get_n_monitors(display) > 0)
    monitor = gdk_display_get_monitor(display, 0);
  return describe(monitor);
}

std::optional<int> monitor_number_of(const Rect& area) {
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return std::nullopt;
  const int count = gdk_display_get_n_monitors(display);
  for (int i = 0; i < count; ++i) {
    auto monitor = describe(gdk_display_get_monitor(display, i));
    if (monitor && monitor->rect == area) return i;
  }
  const int centre_x = area.x + area.width / 2;
  const int centre_y = area.y + area.height / 2;
  for (int i = 0; i < count; ++i) {
    auto monitor = describe(gdk_display_get_monitor(display, i));
    if (!monitor) continue;
    const Rect& r = monitor->rect;
    if (centre_x >= r.x && centre_x < r.x + r.width && centre_y >= r.y && centre_y < r.y + r.height)
      return i;
  }
  return std::nullopt;
}

}  // namespace vellumio::platform::gtk
