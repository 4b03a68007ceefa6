// A web process started once and kept for the pages of windows that come and
// go; see the header.
#include "platform/gtk/kept_web_process.hpp"

#include <webkit2/webkit2.h>

#include <utility>

#include "platform/gtk/main_thread.hpp"
#include "support/stderr_line.hpp"

namespace vellumio::platform::gtk {
namespace {

// Processes that end before they have shown their empty document, within a
// minute, before the next one waits.
constexpr std::size_t kEarlyLossesBeforeWaiting = 3;
constexpr auto kEarlyLossWindow = std::chrono::minutes(1);
constexpr unsigned kWaitSeconds = 10;
// Pages destroyed in one process before it is replaced: a bound of about
// 26 MiB left behind, and one process start per ten closes of the settings
// window by the window manager instead of one per opening.
constexpr int kPagesBeforeRenewal = 10;

}  // namespace

KeptWebProcess::KeptWebProcess(WebKitWebContext* context, std::string origin)
    : context_(context),
      origin_(std::move(origin)),
      early_losses_(kEarlyLossesBeforeWaiting, kEarlyLossWindow) {}

KeptWebProcess::~KeptWebProcess() {
  if (start_timer_ != 0) g_source_remove(start_timer_);
  if (!view_) return;
  g_signal_handlers_disconnect_by_data(view_, this);
  g_object_unref(view_);
}

void KeptWebProcess::start() {
  if (running_) return;
  if (!view_) {
    view_ = WEBKIT_WEB_VIEW(
        g_object_ref_sink(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_, nullptr)));
    g_signal_connect(view_, "web-process-terminated", G_CALLBACK(on_terminated), this);
    g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
  }
  if (start_timer_ != 0) {
    g_source_remove(start_timer_);
    start_timer_ = 0;
  }
  running_ = true;
  came_up_ = false;
  destroyed_pages_ = 0;
  // An empty document of the application's own origin: the pages that join
  // this process are of that origin, so WebKit has no reason to give them
  // another one.
  webkit_web_view_load_html(view_, "", (origin_ + "/").c_str());
}

WebKitWebView* KeptWebProcess::holder() {
  start();
  return view_;
}

void KeptWebProcess::page_destroyed(bool in_use) {
  if (!running_ || ++destroyed_pages_ < kPagesBeforeRenewal || in_use) return;
  // Ended on request: the signal's handler leaves the starting to us.
  webkit_web_view_terminate_web_process(view_);
  running_ = false;
  start();
}

void KeptWebProcess::on_load_changed(WebKitWebView*, int event, void* self_pointer) {
  if (event == WEBKIT_LOAD_FINISHED) static_cast<KeptWebProcess*>(self_pointer)->came_up_ = true;
}

void KeptWebProcess::on_terminated(WebKitWebView*, int reason, void* self_pointer) {
  auto* self = static_cast<KeptWebProcess*>(self_pointer);
  self->running_ = false;
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
  const bool came_up = self->came_up_;
  // Not from inside WebKit's signal: loading starts a process of the view
  // that emits it.
  post_to_main([self, came_up] { self->restart_after_loss(came_up); });
}

int KeptWebProcess::start_later(void* self_pointer) {
  auto* self = static_cast<KeptWebProcess*>(self_pointer);
  self->start_timer_ = 0;
  self->start();
  return G_SOURCE_REMOVE;
}

void KeptWebProcess::restart_after_loss(bool came_up) {
  if (running_ || start_timer_ != 0) return;
  if (!came_up && early_losses_.reached(std::chrono::steady_clock::now())) {
    write_stderr_line("the kept web process ended before it came up " +
                      std::to_string(kEarlyLossesBeforeWaiting) +
                      " times within a minute; it is started again in " +
                      std::to_string(kWaitSeconds) + " s, or when a window needs it");
    start_timer_ = g_timeout_add_seconds(kWaitSeconds, start_later, this);
    return;
  }
  // Started again at once, before a window is opened: the opening then
  // finds it running.
  start();
}

}  // namespace vellumio::platform::gtk
