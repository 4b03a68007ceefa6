// A web process started once and kept for the pages of windows that come and
// go (the settings window): a view without a window holds it between them, so
// that opening such a window starts no process. WebKit ends the whole program
// when a process it has just started dies before reporting its id; with the
// process kept, that instant comes at the program's start, after a loss and
// after every tenth page closed there, not at an opening. Main thread only.
#pragma once

#include <chrono>
#include <string>

#include "support/repeat_limit.hpp"

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitWebContext WebKitWebContext;

namespace vellumio::platform::gtk {

class KeptWebProcess {
 public:
  KeptWebProcess(WebKitWebContext* context, std::string origin);
  ~KeptWebProcess();
  KeptWebProcess(const KeptWebProcess&) = delete;
  KeptWebProcess& operator=(const KeptWebProcess&) = delete;

  // Starts the process unless it runs or is starting.
  void start();
  // The view whose web process a new page is to share (the `related-view`
  // of its web view); the process is started first when it is not running.
  WebKitWebView* holder();
  // A page of the process has been destroyed; `in_use`: another page still
  // runs there. Every page destroyed leaves memory behind in the process
  // (2.6 MiB each, measured): after some of them, an unused process is
  // replaced by a new one.
  void page_destroyed(bool in_use);

 private:
  static void on_terminated(WebKitWebView*, int reason, void* self);
  static void on_load_changed(WebKitWebView*, int event, void* self);
  static int start_later(void* self);
  void restart_after_loss(bool came_up);

  WebKitWebContext* context_;
  std::string origin_;
  WebKitWebView* view_ = nullptr;
  bool running_ = false;
  // The process has shown its empty document: it runs, and WebKit knows it.
  bool came_up_ = false;
  unsigned start_timer_ = 0;  // a later start after early losses; 0: none
  int destroyed_pages_ = 0;   // since the process started
  // Ends of processes that never came up: started again at once, they
  // would only burn the machine.
  RepeatLimit early_losses_;
};

}  // namespace vellumio::platform::gtk
