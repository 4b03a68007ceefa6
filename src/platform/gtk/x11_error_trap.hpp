// Errors of our own X display connections as values. Xlib keeps one error
// handler per process, and its default ends the process. The screen capture
// (on a worker thread) and the key grabs (on the main thread) both trap
// errors; were each to set its handler and put the old one back, one could
// put back a handler under the other's feet, and the other's errors would
// go astray. So one handler serves every trap: it is set, never taken back,
// records the errors of trapped connections and hands every other error to
// the handler it found (GDK's), so GDK keeps seeing its own.
#pragma once

#include <atomic>

// As Xlib declares it; its header's macros (None, Bool, Status) stay out of
// the files that include this one.
typedef struct _XDisplay Display;

namespace vellumio::platform::gtk {

// Traps the errors of `display` while it lives. One trap per connection at a
// time. Any thread; XSync the connection before reading error().
class X11ErrorTrap {
 public:
  explicit X11ErrorTrap(Display* display);
  ~X11ErrorTrap();
  X11ErrorTrap(const X11ErrorTrap&) = delete;
  X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

  // The first error code since construction or clear(); 0 when none.
  int error() const { return error_.load(); }
  void clear() { error_.store(0); }

  Display* display() const { return display_; }
  // Keeps the first code only.
  void record(int code) {
    int none = 0;
    error_.compare_exchange_strong(none, code);
  }

 private:
  Display* const display_;
  std::atomic<int> error_{0};
};

}  // namespace vellumio::platform::gtk
