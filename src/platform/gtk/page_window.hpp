// One top-level window holding one web view: built from a WindowAttributes, then
// shown, hidden, focused, placed and closed. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/shell.hpp"

typedef struct _GtkWidget GtkWidget;
typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitWebContext WebKitWebContext;

namespace vellumio::platform::gtk {

class Backdrop;
class PageBridge;

struct PageWindowHooks {
  std::function<void(PageCall)> on_call;
  // The window is being destroyed (closed by us or by the window manager).
  std::function<void(const std::string& label)> on_destroyed;
  // A copy of a screen area; transparent windows need it where no
  // compositor shows the desktop through them.
  std::function<Result<Image>(const Rect& area)> capture_screen;
  // The page's web process ended by itself (crashed, killed, out of memory).
  // Called inside WebKit's signal: the window must not be closed from it.
  std::function<void(const std::string& label)> on_page_lost;
};

class PageWindow {
 public:
  // `related`: a live view whose web process the new page may share, or null.
  static std::unique_ptr<PageWindow> create(const WindowAttributes& spec, WebKitWebContext* context,
                                            WebKitWebView* related, const std::string& origin,
                                            PageWindowHooks hooks);
  // Destroys the window unless the window system did so already.
  ~PageWindow();
  PageWindow(const PageWindow&) = delete;
  PageWindow& operator=(const PageWindow&) = delete;

  WebKitWebView* view() const { return view_; }

  void show();
  void hide();
  void close();
  // Loads the window's page again, as it was first loaded.
  void reload();
  WindowAttributes::LostPage lost_page() const { return lost_page_; }
  WindowAttributes::CloseAction close_action() const { return close_action_; }
  // Brings the window forward with the keyboard in the page. A hidden window
  // stays hidden and gets the focus when it is shown.
  void focus();
  // As a window manager's close request (e.g. Alt+F4): close_action decides.
  void request_close();
  void set_keep_above(bool on);
  void set_sticky(bool on);
  void set_skip_taskbar(bool on);
  void move_to(int x, int y);              // physical pixels
  void resize_to(int width, int height);   // physical pixels
  void fullscreen_on(int monitor_number);  // GDK's monitor number
  bool visible() const;
  // While held, the page's tooltips are not shown, and one shown is hidden:
  // WebKit shows the tooltip of the element last under the pointer when it
  // learns of it, which on a busy machine can be after that element is gone.
  void hold_tooltips(bool held);
  Rect outer_rect() const;  // physical pixels
  GtkWidget* window() const { return window_; }

 private:
  PageWindow(const WindowAttributes& spec, PageWindowHooks hooks);
  static int on_delete_event(GtkWidget*, void* event, void* self);
  static void on_destroy(GtkWidget*, void* self);
  static void on_web_process_terminated(WebKitWebView*, int reason, void* self);
  int scale() const;
  void show_now();

  std::string label_;
  bool resizable_;
  WindowAttributes::CloseAction close_action_;
  std::function<void()> on_close_requested_;
  WindowAttributes::LostPage lost_page_;
  std::string address_;  // the page's address under the origin
  PageWindowHooks hooks_;
  GtkWidget* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  std::unique_ptr<PageBridge> bridge_;
  std::unique_ptr<Backdrop> backdrop_;  // transparent windows only
  bool destroyed_ = false;
  bool focus_when_shown_ = false;
  unsigned long tooltip_hold_id_ = 0;  // a signal handler
};

}  // namespace vellumio::platform::gtk
