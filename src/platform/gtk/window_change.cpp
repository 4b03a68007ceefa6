// Neither the page nor WebKit says when a frame has reached the screen. On
// the composited path the page's animation frames run ahead of the frames
// that reach this process (under load by hundreds of milliseconds); after
// that the window paints, the X server receives the paint, and a compositor
// repaints the screen from it at its own pace. So the pixels decide: the
// window's own (read back after each paint of the view) say that the change
// has been painted, and the screen's say that it is shown.
//
// Not any change: frames already on their way when the page took the thing
// out (the pressed button that asked for it, a hover look) change the
// window's pixels too, and the thing still shows in them. Only the area the
// page names counts, once the page has committed the frame without it, and
// only when most of that area changed: such a look changes a small part of
// it, the thing's leaving nearly all of it.
#include "platform/gtk/window_change.hpp"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace vellumio::platform::gtk {
namespace {

// How often the screen is read while a compositor has still to repaint.
constexpr guint kScreenPollMs = 10;

GdkPixbuf* read_pixels(GdkWindow* window, const WindowArea& area) {
  return gdk_pixbuf_get_from_window(window, area.x, area.y, area.width, area.height);
}

bool same_format(GdkPixbuf* a, GdkPixbuf* b) {
  return gdk_pixbuf_get_width(a) == gdk_pixbuf_get_width(b) &&
         gdk_pixbuf_get_height(a) == gdk_pixbuf_get_height(b) &&
         gdk_pixbuf_get_n_channels(a) == gdk_pixbuf_get_n_channels(b);
}

// Which pixels of `now` differ from `area` of `whole`, row by row.
struct Difference {
  std::vector<bool> differs;
  std::size_t count = 0;
};

Difference difference(GdkPixbuf* whole, const WindowArea& area, GdkPixbuf* now) {
  const std::size_t pixels = static_cast<std::size_t>(area.width) * area.height;
  Difference d;
  GdkPixbuf* before = gdk_pixbuf_new_subpixbuf(whole, area.x, area.y, area.width, area.height);
  if (!same_format(before, now)) {
    // Nothing to compare with: all of it counts as changed.
    g_object_unref(before);
    d.differs.assign(pixels, true);
    d.count = pixels;
    return d;
  }
  d.differs.assign(pixels, false);
  const int channels = gdk_pixbuf_get_n_channels(before);
  const int stride_before = gdk_pixbuf_get_rowstride(before);
  const int stride_now = gdk_pixbuf_get_rowstride(now);
  const guchar* a = gdk_pixbuf_read_pixels(before);
  const guchar* b = gdk_pixbuf_read_pixels(now);
  for (int y = 0; y < area.height; ++y) {
    const guchar* row_a = a + static_cast<std::size_t>(y) * stride_before;
    const guchar* row_b = b + static_cast<std::size_t>(y) * stride_now;
    if (std::memcmp(row_a, row_b, static_cast<std::size_t>(area.width) * channels) == 0) continue;
    for (int x = 0; x < area.width; ++x) {
      if (std::memcmp(row_a + static_cast<std::size_t>(x) * channels,
                      row_b + static_cast<std::size_t>(x) * channels, channels) != 0) {
        d.differs[static_cast<std::size_t>(y) * area.width + x] = true;
        ++d.count;
      }
    }
  }
  g_object_unref(before);
  return d;
}

class AreaWatch {
 public:
  static void start(GtkWidget* window, GtkWidget* view, std::chrono::milliseconds bound,
                    const AskForArea& ask, std::function<void(bool)> done) {
    const auto ignore = [](std::optional<WindowArea>) {};
    GdkWindow* gdk_window = gtk_widget_get_window(window);
    GdkFrameClock* clock = gdk_window ? gdk_window_get_frame_clock(gdk_window) : nullptr;
    if (!gtk_widget_get_mapped(window) || !clock) {
      ask(ignore);
      return done(true);
    }
    const WindowArea whole{0, 0, gdk_window_get_width(gdk_window),
                           gdk_window_get_height(gdk_window)};
    int x = 0, y = 0;
    gdk_window_get_origin(gdk_window, &x, &y);
    GdkPixbuf* window_before = read_pixels(gdk_window, whole);
    GdkPixbuf* screen_before =
        read_pixels(gdk_get_default_root_window(), WindowArea{x, y, whole.width, whole.height});
    if (!window_before || !screen_before) {
      if (window_before) g_object_unref(window_before);
      if (screen_before) g_object_unref(screen_before);
      ask(ignore);
      return done(true);
    }
    auto watch = std::shared_ptr<AreaWatch>(new AreaWatch(window, view, clock, std::move(done)));
    watch->self_ = watch;
    watch->whole_ = whole;
    watch->origin_x_ = x;
    watch->origin_y_ = y;
    watch->window_before_ = window_before;
    watch->screen_before_ = screen_before;
    AreaWatch* raw = watch.get();
    watch->drawn_id_ = g_signal_connect_after(view, "draw", G_CALLBACK(on_draw), raw);
    watch->unmapped_id_ = g_signal_connect(window, "unmap", G_CALLBACK(on_unmap), raw);
    watch->painted_id_ = g_signal_connect(clock, "after-paint", G_CALLBACK(on_after_paint), raw);
    watch->bound_id_ = g_timeout_add(static_cast<guint>(bound.count()), on_bound, raw);
    // The answer may come after the watch has ended, or never.
    std::weak_ptr<AreaWatch> weak = watch;
    ask([weak](std::optional<WindowArea> area) {
      if (auto live = weak.lock()) live->answered(area);
    });
  }

  ~AreaWatch() { release(); }

 private:
  AreaWatch(GtkWidget* window, GtkWidget* view, GdkFrameClock* clock,
            std::function<void(bool)> done)
      : window_(GTK_WIDGET(g_object_ref(window))),
        view_(GTK_WIDGET(g_object_ref(view))),
        clock_(GDK_FRAME_CLOCK(g_object_ref(clock))),
        done_(std::move(done)) {}

  void release() {
    if (!window_) return;
    g_signal_handler_disconnect(view_, drawn_id_);
    g_signal_handler_disconnect(window_, unmapped_id_);
    g_signal_handler_disconnect(clock_, painted_id_);
    if (bound_id_) g_source_remove(bound_id_);
    if (poll_id_) g_source_remove(poll_id_);
    g_object_unref(window_before_);
    g_object_unref(screen_before_);
    g_object_unref(clock_);
    g_object_unref(view_);
    g_object_unref(window_);
    window_ = nullptr;
  }

  // Ends the watch once; the object lives on only while an answer may still
  // refer to it.
  void finish(bool changed) {
    if (!window_) return;
    release();
    auto done = std::move(done_);
    auto keep = std::move(self_);
    done(changed);
  }

  void answered(std::optional<WindowArea> area) {
    if (!window_) return;
    if (area) {
      const int left = std::max(area->x, 0);
      const int top = std::max(area->y, 0);
      const int right = std::min(area->x + area->width, whole_.width);
      const int bottom = std::min(area->y + area->height, whole_.height);
      area = WindowArea{left, top, right - left, bottom - top};
    }
    // Nothing out of view: nothing to wait for.
    if (!area || area->width <= 0 || area->height <= 0) return finish(true);
    area_ = *area;
    // Its frame may have been painted before the answer came.
    check_window();
  }

  static gboolean on_draw(GtkWidget*, cairo_t*, gpointer self) {
    static_cast<AreaWatch*>(self)->drawn_ = true;
    return FALSE;
  }

  static void on_unmap(GtkWidget*, gpointer self) { static_cast<AreaWatch*>(self)->finish(true); }

  static gboolean on_bound(gpointer self) {
    auto* watch = static_cast<AreaWatch*>(self);
    watch->bound_id_ = 0;
    watch->finish(false);
    return G_SOURCE_REMOVE;
  }

  // The paint has been copied to the window: read it back.
  static void on_after_paint(GdkFrameClock*, gpointer self) {
    auto* watch = static_cast<AreaWatch*>(self);
    if (!watch->drawn_ || !watch->area_ || watch->changed_count_ > 0) return;
    watch->drawn_ = false;
    watch->check_window();
  }

  void check_window() {
    GdkPixbuf* now = read_pixels(gtk_widget_get_window(window_), *area_);
    if (!now) return;
    Difference d = difference(window_before_, *area_, now);
    g_object_unref(now);
    if (!most_of(d.count, static_cast<std::size_t>(area_->width) * area_->height)) return;
    changed_ = std::move(d.differs);
    changed_count_ = d.count;
    if (screen_shows_change()) return finish(true);
    poll_id_ = g_timeout_add(kScreenPollMs, on_poll, this);
  }

  static gboolean on_poll(gpointer self) {
    auto* watch = static_cast<AreaWatch*>(self);
    if (!watch->screen_shows_change()) return G_SOURCE_CONTINUE;
    watch->poll_id_ = 0;
    watch->finish(true);
    return G_SOURCE_REMOVE;
  }

  // Most of the pixels that changed in the window have changed on the
  // screen: without a compositor the paint itself, with one its repaint.
  bool screen_shows_change() {
    const WindowArea& a = *area_;
    GdkPixbuf* now = read_pixels(gdk_get_default_root_window(),
                                 WindowArea{origin_x_ + a.x, origin_y_ + a.y, a.width, a.height});
    if (!now) return true;
    Difference d = difference(screen_before_, a, now);
    g_object_unref(now);
    std::size_t shown = 0;
    for (std::size_t i = 0; i < changed_.size(); ++i) shown += changed_[i] && d.differs[i];
    return most_of(shown, changed_count_);
  }

  static bool most_of(std::size_t part, std::size_t whole) { return whole > 0 && part * 2 > whole; }

  std::shared_ptr<AreaWatch> self_;
  GtkWidget* window_;
  GtkWidget* view_;
  GdkFrameClock* clock_;
  std::function<void(bool)> done_;
  WindowArea whole_;
  int origin_x_ = 0;
  int origin_y_ = 0;
  GdkPixbuf* window_before_ = nullptr;
  GdkPixbuf* screen_before_ = nullptr;
  std::optional<WindowArea> area_;
  std::vector<bool> changed_;
  std::size_t changed_count_ = 0;
  gulong drawn_id_ = 0;
  gulong unmapped_id_ = 0;
  gulong painted_id_ = 0;
  guint bound_id_ = 0;
  guint poll_id_ = 0;
  bool drawn_ = false;
};

}  // namespace

void watch_area_change(GtkWidget* window, GtkWidget* view, std::chrono::milliseconds bound,
                       const AskForArea& ask, std::function<void(bool)> done) {
  AreaWatch::start(window, view, bound, ask, std::move(done));
}

}  // namespace vellumio::platform::gtk
