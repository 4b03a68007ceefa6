// Transparent windows on a desktop without a compositor: a still picture of
// the screen under the page, on WebKit's software path.
//
// Why the software path needs the picture: its backing store blends each
// partial update over the old pixels, so a pixel that turns transparent
// again (an erased stroke) keeps its colour. An opaque page never asks for
// that, and the software path costs a quarter of the composited one's CPU.
#include "platform/gtk/backdrop.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

#include "platform/gtk/compositor_watch.hpp"
#include "platform/gtk/webkit_features.hpp"
#include "platform/gtk/webkit_settings.hpp"
#include "support/developer_switches.hpp"
#include "support/png_writer.hpp"
#include "support/stderr_line.hpp"

namespace vellumio::platform::gtk {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kPrefix = "/.backdrop/";
// The first show waits for the page to load; later ones only for the
// picture's decode. Past these the window is shown anyway.
constexpr guint kPageLoadWaitMs = 5000;
constexpr guint kAnswerWaitMs = 1000;
// After hiding for a new capture, the windows below get this long to repaint.
constexpr guint kRepaintWaitMs = 150;
// How long a hidden window keeps its picture before giving it back.
constexpr guint kGiveBackAfterHideMs = 500;

// Sets (url) or removes (empty url) the picture as the root element's
// background, answering once the picture is decoded, so the next paint has it.
constexpr const char* kApplyBody = R"js(
const root = document.documentElement;
const key = Symbol.for("vellumio.backdrop");
// A later call wins over one still decoding.
const latest = Symbol.for("vellumio.backdrop.latest");
window[latest] = url;
if (url === "") {
  root.style.removeProperty("background");
  delete window[key];
  return true;
}
const picture = new Image();
picture.src = url;
try {
  await picture.decode();
} catch (error) {
  // Overtaken: a later show's picture took its place, and this one's address
  // may be gone already.
  if (window[latest] !== url) return false;
  throw error;
}
if (window[latest] !== url) return false;
// Kept, so the decoded picture stays in the memory cache while it is shown.
Object.defineProperty(window, key, { value: picture, configurable: true });
root.style.setProperty("background", `#000 url("${url}") 0 0 / 100% 100% no-repeat fixed`, "important");
return true;
)js";

struct Store {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<const std::string>> bodies;
  unsigned next = 1;
};

Store& store() {
  static Store* instance = new Store();  // serve_page may run until the process ends
  return *instance;
}

std::string publish(std::string body) {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  std::string path = kPrefix + std::to_string(s.next++);
  s.bodies[path] = std::make_shared<const std::string>(std::move(body));
  return path;
}

void withdraw(const std::string& path) {
  if (path.empty()) return;
  Store& s = store();
  std::lock_guard lock(s.mutex);
  s.bodies.erase(path);
}

std::shared_ptr<const std::string> find(const std::string& path) {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  auto it = s.bodies.find(path);
  return it == s.bodies.end() ? nullptr : it->second;
}

// One line when the process enters the mode and one when it leaves it.
void announce(bool backdrop) {
  static bool announced = false;
  if (backdrop == announced) return;
  announced = backdrop;
  write_stderr_line(
      backdrop ? "no compositor: the overlay shows a still picture of the screen under the ink"
               : "compositor found: the overlay shows the live screen again");
}

// A developer's measurement; release builds read no such switch.
bool tracing() {
  static const bool wanted = developer_switch("VELLUMIO_TRACE_BACKDROP").has_value();
  return wanted;
}

double milliseconds_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Rows [first, end) as PNG rows (filter type 1, Sub, then RGB), deflated on
// their own with runs only (quicker than the fastest level, and smaller on
// Sub-filtered screens).
png::DeflatedStrip deflate_rgb_rows(const Image& image, std::size_t first, std::size_t end,
                                    bool last) {
  const auto width = static_cast<std::size_t>(image.width);
  const std::size_t row_bytes = 1 + width * 3;
  png::StripDeflate deflate({1, png::DeflateStrategy::RunLength}, row_bytes * (end - first));
  // A few rows at a time: deflate's per-call cost stays small, the rows stay
  // in the cache.
  constexpr std::size_t kRowsPerCall = 16;
  std::vector<std::uint8_t> rows(row_bytes * kRowsPerCall);
  const std::uint8_t* in = image.rgba.data() + first * width * 4;
  for (std::size_t y = first; y < end; y += kRowsPerCall) {
    const std::size_t count = std::min(kRowsPerCall, end - y);
    std::uint8_t* to = rows.data();
    for (std::size_t r = 0; r < count; ++r) {
      *to++ = 1;  // Sub: each byte less the same byte of the pixel on its left
      std::uint8_t left[3] = {0, 0, 0};
      for (std::size_t x = 0; x < width; ++x, in += 4, to += 3) {
        for (int c = 0; c < 3; ++c) {
          to[c] = static_cast<std::uint8_t>(in[c] - left[c]);
          left[c] = in[c];
        }
      }
    }
    deflate.add(rows.data(), row_bytes * count, y + count == end, last);
  }
  return deflate.finish();
}

void call_apply(WebKitWebView* view, const std::string& url,
                std::function<void(bool ok, std::string error)> done) {
  GVariantBuilder arguments;
  g_variant_builder_init(&arguments, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&arguments, "{sv}", "url", g_variant_new_string(url.c_str()));
  using Done = std::function<void(bool, std::string)>;
  webkit_web_view_call_async_javascript_function(
      view, kApplyBody, -1, g_variant_builder_end(&arguments), nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Done> done(static_cast<Done*>(data));
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_call_async_javascript_function_finish(
            WEBKIT_WEB_VIEW(source), result, &error);
        if (value) g_object_unref(value);
        std::string text = error ? error->message : "";
        if (error) g_error_free(error);
        (*done)(value != nullptr, std::move(text));
      },
      new Done(std::move(done)));
}

}  // namespace

std::string encode_backdrop_png(std::shared_ptr<const Image> picture, unsigned helpers) {
  if (!picture) return {};
  const Image& image = *picture;
  if (image.width <= 0 || image.height <= 0) return {};
  const auto width = static_cast<std::size_t>(image.width);
  const auto height = static_cast<std::size_t>(image.height);
  if (image.rgba.size() != width * height * 4 || width > 0x7fffffff / 3) return {};

  // Many small strips, taken in turn by whichever thread is free. On a busy
  // machine a helper may not run for a long while, or stop in the middle of
  // a strip: the calling thread never waits for one, it deflates whatever is
  // not finished itself (the writer's redo_late_strips). Helpers that run
  // late share the pixels, so they never read freed memory.
  png::PngPlan plan;
  plan.width = static_cast<std::uint32_t>(width);
  plan.height = static_cast<std::uint32_t>(height);
  plan.colour = png::ColourType::Rgb;
  plan.zlib_level_hint = 0;  // the fastest kind
  for (std::size_t row = 0; row < height; row += kBackdropStripRows) plan.bounds.push_back(row);
  plan.bounds.push_back(height);
  plan.helpers = helpers;
  plan.redo_late_strips = true;
  std::string out;
  const Status written = png::write_png(
      plan,
      [picture = std::move(picture)](std::size_t first, std::size_t end, bool last) {
        return deflate_rgb_rows(*picture, first, end, last);
      },
      [&out](const std::uint8_t* data, std::size_t size) -> Status {
        out.append(reinterpret_cast<const char*>(data), size);
        return {};
      });
  return written ? out : std::string();
}

ServePage serve_with_backdrops(ServePage serve_page) {
  return
      [serve_page = std::move(serve_page)](const std::string& path) -> std::optional<PageAnswer> {
        if (!path.starts_with(kPrefix)) return serve_page ? serve_page(path) : std::nullopt;
        auto body = find(path);
        if (!body) return std::nullopt;
        return PageAnswer{*body, "image/png", std::nullopt};
      };
}

struct Backdrop::Pending {
  Clock::time_point started = Clock::now();
  double capture_ms = 0;
  double encode_ms = 0;
  std::size_t bytes = 0;
  std::optional<Clock::time_point> handed;  // when the page was asked to take the picture
  std::string address;
  bool handed_over = false;
  bool overtaken = false;  // cancelled before the page had the picture
  guint timeout = 0;
};

Backdrop::Backdrop(WebKitWebView* view, BackdropHooks hooks)
    : view_(view),
      hooks_(std::move(hooks)),
      forced_(forced_rendering_path()),
      hardware_gl_(hardware_gl_present()) {
  g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
  watch_id_ = CompositorWatch::instance().subscribe([this](bool) { on_compositor_changed(); });
  apply_choice();
}

Backdrop::~Backdrop() {
  *alive_ = false;
  cancel_show();
  if (give_back_source_) g_source_remove(give_back_source_);
  CompositorWatch::instance().unsubscribe(watch_id_);
  g_signal_handlers_disconnect_by_data(view_, this);
  withdraw(published_);
}

namespace {

void set_policy(WebKitSettings* settings, const RenderingChoice& choice) {
  const auto policy = choice.path == RenderingPath::Software
                          ? WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER
                          : WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS;
  // Feature identifiers WebKit renamed or dropped are skipped: the program
  // still draws, only more slowly. Damage-only compositing stays off: on a
  // transparent window it shows only the last damaged part of the page and
  // leaves the rest blank until something repaints it (ink vanished when a
  // toolbar popover opened).
  apply_feature_choices(settings, {{"CanvasUsesAcceleratedDrawing", !choice.cpu_raster},
                                   {"AcceleratedDrawing", !choice.cpu_raster},
                                   {"UseDamagingInformationForCompositing", false}});
  apply_feature_experiments(settings);
  // Setting an unchanged policy still makes WebKit redo the page's layers.
  if (webkit_settings_get_hardware_acceleration_policy(settings) != policy) {
    webkit_settings_set_hardware_acceleration_policy(settings, policy);
  }
}

}  // namespace

void Backdrop::choose_initial_path(WebKitSettings* settings) {
  set_policy(settings, choose_rendering(CompositorWatch::instance().composited(),
                                        hardware_gl_present(), forced_rendering_path()));
}

void Backdrop::apply_choice() {
  choice_ = choose_rendering(CompositorWatch::instance().composited(), hardware_gl_, forced_);
  set_policy(webkit_web_view_get_settings(view_), choice_);
  announce(choice_.backdrop);
}

void Backdrop::show() {
  if (recapture_source_) {
    g_source_remove(recapture_source_);
    recapture_source_ = 0;
  }
  if (!choice_.backdrop) {
    hooks_.show_now();
    return;
  }
  if (pending_) return;  // a show is on its way already

  auto pending = std::make_shared<Pending>();
  auto frame = hooks_.capture(hooks_.area());
  if (!frame) {
    write_stderr_line("no picture of the screen under the overlay: ", frame.error());
    hooks_.show_now();
    return;
  }
  pending->capture_ms = milliseconds_since(pending->started);
  const auto encoding = Clock::now();
  std::string picture =
      encode_backdrop_png(std::make_shared<const Image>(std::move(frame).value()));
  if (picture.empty()) {
    write_stderr_line(
        "no picture of the screen under the overlay: the capture could not be encoded");
    hooks_.show_now();
    return;
  }
  pending->bytes = picture.size();
  pending->address = publish(std::move(picture));
  pending->encode_ms = milliseconds_since(encoding);
  pending_ = pending;
  pending->timeout = g_timeout_add(
      page_loaded_ ? kAnswerWaitMs : kPageLoadWaitMs,
      [](gpointer self_pointer) -> gboolean {
        auto* self = static_cast<Backdrop*>(self_pointer);
        self->pending_->timeout = 0;
        self->finish(self->pending_, "was not ready in time");
        return G_SOURCE_REMOVE;
      },
      this);
  if (page_loaded_) hand_over(pending);
}

void Backdrop::hand_over(const std::shared_ptr<Pending>& pending) {
  pending->handed_over = true;
  pending->handed = Clock::now();
  std::weak_ptr<bool> alive = alive_;
  call_apply(view_, pending->address, [this, alive, pending](bool ok, const std::string& error) {
    if (alive.expired() || !*alive.lock()) return;
    // A show hidden again before its picture was ready withdrew the picture
    // (a later show brings its own): its failure to load is no fault.
    if (!ok && !pending->overtaken)
      write_stderr_line("the overlay's background picture failed: ", error);
    finish(pending, nullptr);
  });
}

// NOLINTNEXTLINE(performance-unnecessary-value-param): a copy, see the declaration
void Backdrop::finish(std::shared_ptr<Pending> pending, const char* how) {
  if (!pending || pending != pending_) return;
  if (pending->timeout) g_source_remove(pending->timeout);
  pending_.reset();
  if (how)
    write_stderr_line("the overlay's background picture " + std::string(how), "; shown without it");
  // The page holds the new picture now; the older one is no longer asked for.
  withdraw(published_);
  published_ = pending->address;
  const double page_ms = pending->handed ? milliseconds_since(*pending->handed) : -1;
  const double before_show_ms = milliseconds_since(pending->started);
  const auto showing = Clock::now();
  hooks_.show_now();
  if (tracing()) {
    // Each step of a show, for bench/latency: the page's part is its load of
    // the picture, the decode and the style change (-1: never asked).
    char figures[224];
    std::snprintf(figures, sizeof figures,
                  "backdrop: capture %.1f ms, encode %.1f ms, picture %zu KB, page %.1f ms, "
                  "total before show %.1f ms, show %.1f ms",
                  pending->capture_ms, pending->encode_ms, pending->bytes / 1024, page_ms,
                  before_show_ms, milliseconds_since(showing));
    write_stderr_line(figures);
  }
}

void Backdrop::cancel_show() {
  if (recapture_source_) {
    g_source_remove(recapture_source_);
    recapture_source_ = 0;
  }
  if (!pending_) return;
  if (pending_->timeout) g_source_remove(pending_->timeout);
  pending_->overtaken = true;
  withdraw(pending_->address);
  pending_.reset();
}

void Backdrop::hidden() {
  cancel_show();
  if (give_back_source_) g_source_remove(give_back_source_);
  give_back_source_ = 0;
  if (published_.empty()) return;
  give_back_source_ = g_timeout_add(
      kGiveBackAfterHideMs,
      [](gpointer self_pointer) -> gboolean {
        auto* self = static_cast<Backdrop*>(self_pointer);
        self->give_back_source_ = 0;
        // Shown again meanwhile, or about to be: that show's picture stays.
        if (!self->published_.empty() && !self->hooks_.visible() && !self->show_pending())
          self->clear_page_background();
        return G_SOURCE_REMOVE;
      },
      this);
}

void Backdrop::clear_page_background() {
  withdraw(published_);
  published_.clear();
  call_apply(view_, "", [](bool, const std::string&) {});
}

void Backdrop::on_load_changed(WebKitWebView*, int event, void* self_pointer) {
  auto* self = static_cast<Backdrop*>(self_pointer);
  if (event == WEBKIT_LOAD_STARTED) self->page_loaded_ = false;
  if (event != WEBKIT_LOAD_FINISHED) return;
  self->page_loaded_ = true;
  if (self->pending_ && !self->pending_->handed_over) {
    self->hand_over(self->pending_);
  } else if (!self->published_.empty()) {
    // Loaded again (its web process ended) while showing: the picture it
    // had is still served and still right.
    call_apply(self->view_, self->published_, [](bool, const std::string&) {});
  }
}

void Backdrop::on_compositor_changed() {
  const RenderingChoice before = choice_;
  apply_choice();
  if (before.backdrop && !choice_.backdrop) {
    // The live desktop shows through again.
    if (pending_) finish(pending_, nullptr);
    clear_page_background();
  } else if (!before.backdrop && choice_.backdrop && hooks_.visible()) {
    // What was see-through is black now: hide, let the desktop repaint,
    // capture it and show again.
    hooks_.hide_now();
    recapture_source_ = g_timeout_add(
        kRepaintWaitMs,
        [](gpointer self_pointer) -> gboolean {
          auto* self = static_cast<Backdrop*>(self_pointer);
          self->recapture_source_ = 0;
          self->show();
          return G_SOURCE_REMOVE;
        },
        this);
  }
}

}  // namespace vellumio::platform::gtk
