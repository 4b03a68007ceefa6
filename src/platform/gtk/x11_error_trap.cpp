#include "platform/gtk/x11_error_trap.hpp"

#include <X11/Xlib.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace vellumio::platform::gtk {
namespace {

std::mutex g_mutex;
std::vector<X11ErrorTrap*> g_traps;              // guarded by g_mutex
std::atomic<XErrorHandler> g_previous{nullptr};  // the handler ours replaced

int on_x_error(Display* display, XErrorEvent* event) {
  {
    std::lock_guard lock(g_mutex);
    for (X11ErrorTrap* trap : g_traps) {
      if (trap->display() == display) {
        trap->record(event->error_code);
        return 0;
      }
    }
  }
  // Outside the lock: the previous handler may do anything.
  XErrorHandler previous = g_previous.load();
  return previous ? previous(display, event) : 0;
}

// Set on every trap, not just once: whoever replaced ours since (GDK ends
// its own traps by putting back what it found, which may predate ours) gets
// ours again in front of it.
void make_ours_current() {
  const XErrorHandler found = XSetErrorHandler(on_x_error);
  if (found != on_x_error) g_previous.store(found);
}

}  // namespace

X11ErrorTrap::X11ErrorTrap(Display* display) : display_(display) {
  {
    std::lock_guard lock(g_mutex);
    g_traps.push_back(this);
  }
  make_ours_current();
}

X11ErrorTrap::~X11ErrorTrap() {
  std::lock_guard lock(g_mutex);
  g_traps.erase(std::remove(g_traps.begin(), g_traps.end(), this), g_traps.end());
}

}  // namespace vellumio::platform::gtk
