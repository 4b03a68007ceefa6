// One top-level window holding one web view: built from a WindowAttributes, then
// shown, hidden, focused, placed and closed. Main thread only.
#include "platform/gtk/page_window.hpp"

#include <webkit2/webkit2.h>

#include <algorithm>
#include <cmath>

#include "platform/gtk/backdrop.hpp"
#include "platform/gtk/colour_chooser.hpp"
#include "platform/gtk/navigation_policy.hpp"
#include "platform/gtk/page_bridge.hpp"
#include "platform/gtk/rendering_path.hpp"
#include "platform/gtk/title_bar_drag.hpp"
#include "platform/gtk/web_context.hpp"
#include "platform/gtk/webkit_settings.hpp"
#include "support/stderr_line.hpp"

namespace vellumio::platform::gtk {
namespace {

// Transparent windows start from nothing: without this the theme's opaque
// background would show wherever the page is transparent.
gboolean clear_to_transparent(GtkWidget*, cairo_t* cr, gpointer) {
  cairo_save(cr);
  cairo_set_source_rgba(cr, 0, 0, 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_restore(cr);
  return FALSE;
}

void stop_centering(GtkWidget* window, gpointer) {
  gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_NONE);
  g_signal_handlers_disconnect_by_func(window, reinterpret_cast<gpointer>(stop_centering), nullptr);
}

// Tells a transparent page, before its style applies, what the engine leaves
// out on this machine.
void mark_engine_choice(WebKitUserContentManager* manager) {
  if (choose_engine(hardware_gl_present()).backdrop_blur) return;
  const std::string source =
      std::string("document.documentElement.classList.add(\"") + kNoBackdropBlurClass + "\");";
  WebKitUserScript* script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

int to_logical(int physical, int scale) {
  return static_cast<int>(std::lround(static_cast<double>(physical) / scale));
}

}  // namespace

PageWindow::PageWindow(const WindowAttributes& spec, PageWindowHooks hooks)
    : label_(spec.label),
      resizable_(spec.resizable),
      close_action_(spec.close_action),
      on_close_requested_(spec.on_close_requested),
      lost_page_(spec.lost_page),
      hooks_(std::move(hooks)) {}

std::unique_ptr<PageWindow> PageWindow::create(const WindowAttributes& spec,
                                               WebKitWebContext* context, WebKitWebView* related,
                                               const std::string& origin, PageWindowHooks hooks) {
  std::unique_ptr<PageWindow> self(new PageWindow(spec, std::move(hooks)));

  // Each view has its own content manager: the bridge's handlers know their
  // window's label without asking.
  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  WebKitSettings* settings = new_web_view_settings(spec.transparent);
  if (spec.transparent) Backdrop::choose_initial_path(settings);
  // A related view shares its web process: one process for all windows
  // instead of one each.
  GtkWidget* view_widget =
      related
          ? GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related,
                                    "user-content-manager", manager, "settings", settings, nullptr))
          : GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                    "user-content-manager", manager, "settings", settings,
                                    nullptr));
  g_object_unref(settings);
  self->view_ = WEBKIT_WEB_VIEW(g_object_ref_sink(view_widget));

  lock_navigation(self->view_, origin);
  run_colour_choosers_of(self->view_);
  if (spec.transparent) mark_engine_choice(manager);
  enable_title_bar_drag(self->view_, manager);
  PageWindow* raw = self.get();
  self->bridge_ =
      std::make_unique<PageBridge>(self->view_, manager, spec.label, origin, spec.page_data_json,
                                   [raw](PageCall call) { raw->hooks_.on_call(std::move(call)); });
  g_object_unref(manager);
  g_signal_connect(self->view_, "web-process-terminated", G_CALLBACK(on_web_process_terminated),
                   raw);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  self->window_ = GTK_WIDGET(g_object_ref(window));
  GtkWindow* gtk_window = GTK_WINDOW(window);
  gtk_window_set_title(gtk_window, spec.title.c_str());
  gtk_window_set_decorated(gtk_window, spec.decorations);
  gtk_window_set_resizable(gtk_window, spec.resizable);
  gtk_window_set_keep_above(gtk_window, spec.always_on_top);
  gtk_window_set_skip_taskbar_hint(gtk_window, spec.skip_taskbar);
  gtk_window_set_skip_pager_hint(gtk_window, spec.skip_taskbar);
  // `shadow` needs nothing here: undecorated GTK 3 windows draw no shadow of
  // their own, and a decorated window's frame is the window manager's.

  if (spec.transparent) {
    if (GdkVisual* visual = gdk_screen_get_rgba_visual(gtk_widget_get_screen(window))) {
      gtk_widget_set_visual(window, visual);
    }
    gtk_widget_set_app_paintable(window, TRUE);
    g_signal_connect(window, "draw", G_CALLBACK(clear_to_transparent), nullptr);
    const GdkRGBA clear{0, 0, 0, 0};
    webkit_web_view_set_background_color(self->view_, &clear);
    self->backdrop_ = std::make_unique<Backdrop>(
        self->view_,
        BackdropHooks{raw->hooks_.capture_screen, [raw] { return raw->outer_rect(); },
                      [raw] { raw->show_now(); }, [raw] { gtk_widget_hide(raw->window_); },
                      [raw] { return raw->visible(); }});
  }

  gtk_window_set_default_size(gtk_window, spec.width, spec.height);
  // A window that may not be resized takes its size from its content.
  if (!spec.resizable) gtk_widget_set_size_request(view_widget, spec.width, spec.height);
  if (spec.centered) {
    gtk_window_set_position(gtk_window, GTK_WIN_POS_CENTER);
    // Centred once: later shows keep the place it was given or dragged to.
    g_signal_connect(window, "map", G_CALLBACK(stop_centering), nullptr);
  } else {
    gtk_window_move(gtk_window, spec.x, spec.y);
  }

  gtk_container_add(GTK_CONTAINER(window), view_widget);
  gtk_widget_show(view_widget);
  g_signal_connect(window, "delete-event", G_CALLBACK(on_delete_event), raw);
  g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), raw);

  self->address_ = page_address(origin, spec.page);
  webkit_web_view_load_uri(self->view_, self->address_.c_str());
  // Realized now so that monitor and position questions have answers before
  // the window is first shown.
  gtk_widget_realize(window);
  if (spec.visible) self->show();
  return self;
}

PageWindow::~PageWindow() {
  backdrop_.reset();
  if (!destroyed_) {
    destroyed_ = true;
    g_signal_handlers_disconnect_by_data(window_, this);
    g_signal_handlers_disconnect_by_data(view_, this);
    bridge_.reset();
    gtk_widget_destroy(window_);
  }
  bridge_.reset();
  g_object_unref(view_);
  g_object_unref(window_);
}

int PageWindow::on_delete_event(GtkWidget*, void*, void* self_pointer) {
  auto* self = static_cast<PageWindow*>(self_pointer);
  if (self->close_action_ == WindowAttributes::CloseAction::Destroy) return FALSE;
  if (self->on_close_requested_) self->on_close_requested_();
  return TRUE;
}

void PageWindow::on_destroy(GtkWidget*, void* self_pointer) {
  auto* self = static_cast<PageWindow*>(self_pointer);
  self->destroyed_ = true;
  g_signal_handlers_disconnect_by_data(self->window_, self);
  g_signal_handlers_disconnect_by_data(self->view_, self);
  self->bridge_.reset();
  // May delete `self`: nothing below this line.
  self->hooks_.on_destroyed(self->label_);
}

void PageWindow::on_web_process_terminated(WebKitWebView*, int reason, void* self_pointer) {
  auto* self = static_cast<PageWindow*>(self_pointer);
  write_stderr_line("the web process of " + self->address_ + " ended: ",
                    reason == WEBKIT_WEB_PROCESS_CRASHED                 ? "crashed"
                    : reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "out of memory"
                                                                         : "ended by the system");
  // Ended on our own request (never today): nothing was lost by accident.
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
  if (self->hooks_.on_page_lost) self->hooks_.on_page_lost(self->label_);
}

int PageWindow::scale() const { return std::max(1, gtk_widget_get_scale_factor(window_)); }

void PageWindow::show() {
  if (backdrop_) {
    backdrop_->show();  // may wait for a picture of the screen under the window
    return;
  }
  show_now();
}

void PageWindow::show_now() {
  gtk_widget_show(window_);
  if (focus_when_shown_) focus();
}

void PageWindow::hide() {
  gtk_widget_hide(window_);
  if (backdrop_) backdrop_->hidden();
}

void PageWindow::close() { gtk_widget_destroy(window_); }

void PageWindow::reload() { webkit_web_view_load_uri(view_, address_.c_str()); }

void PageWindow::hold_tooltips(bool held) {
  if (!view_ || destroyed_ || held == (tooltip_hold_id_ != 0)) return;
  if (held) {
    // Ahead of WebKit's own handler, which it keeps from answering.
    tooltip_hold_id_ = g_signal_connect(
        view_, "query-tooltip",
        G_CALLBACK(+[](GtkWidget* widget, int, int, gboolean, GtkTooltip*, gpointer) -> gboolean {
          g_signal_stop_emission_by_name(widget, "query-tooltip");
          return FALSE;
        }),
        nullptr);
  } else {
    g_signal_handler_disconnect(view_, tooltip_hold_id_);
    tooltip_hold_id_ = 0;
  }
  gtk_widget_trigger_tooltip_query(GTK_WIDGET(view_));
}

void PageWindow::focus() {
  gtk_widget_grab_focus(GTK_WIDGET(view_));
  if (!gtk_widget_get_visible(window_)) {
    focus_when_shown_ = true;
    return;
  }
  focus_when_shown_ = false;
  present_with_server_time(window_);
}

void PageWindow::request_close() { gtk_window_close(GTK_WINDOW(window_)); }

void PageWindow::set_keep_above(bool on) { gtk_window_set_keep_above(GTK_WINDOW(window_), on); }

void PageWindow::set_sticky(bool on) {
  if (on) {
    gtk_window_stick(GTK_WINDOW(window_));
  } else {
    gtk_window_unstick(GTK_WINDOW(window_));
  }
}

void PageWindow::set_skip_taskbar(bool on) {
  gtk_window_set_skip_taskbar_hint(GTK_WINDOW(window_), on);
  gtk_window_set_skip_pager_hint(GTK_WINDOW(window_), on);
}

void PageWindow::move_to(int x, int y) {
  const int factor = scale();
  gtk_window_move(GTK_WINDOW(window_), to_logical(x, factor), to_logical(y, factor));
}

void PageWindow::resize_to(int width, int height) {
  const int factor = scale();
  const int logical_width = std::max(1, to_logical(width, factor));
  const int logical_height = std::max(1, to_logical(height, factor));
  // A fixed-size window ignores resize requests: GTK gives it the larger of
  // its default size and its content's request, so both are set.
  if (!resizable_) {
    gtk_window_set_default_size(GTK_WINDOW(window_), logical_width, logical_height);
    gtk_widget_set_size_request(GTK_WIDGET(view_), logical_width, logical_height);
  }
  gtk_window_resize(GTK_WINDOW(window_), logical_width, logical_height);
}

void PageWindow::fullscreen_on(int monitor_number) {
  // GTK keeps the state across hide and show and asks for it again at each map.
  gtk_window_fullscreen_on_monitor(GTK_WINDOW(window_), gtk_widget_get_screen(window_),
                                   monitor_number);
}

bool PageWindow::visible() const {
  return gtk_widget_get_visible(window_) || (backdrop_ && backdrop_->show_pending());
}

Rect PageWindow::outer_rect() const {
  const int factor = scale();
  GdkWindow* gdk_window = gtk_widget_get_window(window_);
  if (gdk_window && gtk_widget_get_mapped(window_)) {
    GdkRectangle frame;
    gdk_window_get_frame_extents(gdk_window, &frame);
    return Rect{frame.x * factor, frame.y * factor, frame.width * factor, frame.height * factor};
  }
  int x = 0, y = 0, width = 0, height = 0;
  gtk_window_get_position(GTK_WINDOW(window_), &x, &y);
  gtk_window_get_size(GTK_WINDOW(window_), &width, &height);
  return Rect{x * factor, y * factor, width * factor, height * factor};
}

}  // namespace vellumio::platform::gtk
