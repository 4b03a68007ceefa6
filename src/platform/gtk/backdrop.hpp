// Transparent windows on a desktop without a compositor: nothing shows
// through such a window, so before each show the screen area it covers is
// captured and handed to its page as an opaque background (the backdrop),
// and the web view draws on WebKit's cheaper software path. With a
// compositor, the page stays see-through on the composited path.
//
// Not for: the page's own look. The page stays transparent; the backdrop is
// set on its root element by the native side.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/gtk/rendering_path.hpp"
#include "platform/gtk/web_context.hpp"
#include "platform/shell.hpp"

typedef struct _GtkWidget GtkWidget;
typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitSettings WebKitSettings;

namespace vellumio::platform::gtk {

// The picture the page is handed: an opaque PNG of `image` (8-bit RGB, the
// Sub filter on every row, zlib's run-length strategy). Its size decides
// the show's time: the page reads a picture of ours in small pieces, each a
// round trip, so 8 MB of raw pixels took a thousand of them. One cheap
// filter keeps the decode quick (adaptive filters decoded slower), and runs
// of equal differences are what a desktop mostly holds. Strips of
// kBackdropStripRows rows are deflated on their own and joined into one zlib
// stream by support/png_writer, on the calling thread and up to `helpers`
// more, which may outlive the call (hence the shared pixels). Empty for an
// image whose size does not match its pixels. Pure.
inline constexpr std::size_t kBackdropStripRows = 64;
inline constexpr unsigned kBackdropHelpers = 7;
std::string encode_backdrop_png(std::shared_ptr<const Image> picture,
                                unsigned helpers = kBackdropHelpers);

// Answers the backdrop addresses ("/.backdrop/<n>") itself and every other
// path from `serve_page`. Any thread.
ServePage serve_with_backdrops(ServePage serve_page);

struct BackdropHooks {
  std::function<Result<Image>(const Rect& area)> capture;
  // The window's outer rectangle in physical pixels (where it will appear
  // when hidden).
  std::function<Rect()> area;
  std::function<void()> show_now;
  std::function<void()> hide_now;
  std::function<bool()> visible;
};

// One per transparent window. Main thread only.
class Backdrop {
 public:
  // The path a new view starts on, set before the view exists: WebKit's web
  // process crashed when a second view joined it after the first view's
  // path was changed between its construction and its first load.
  static void choose_initial_path(WebKitSettings* settings);
  Backdrop(WebKitWebView* view, BackdropHooks hooks);
  ~Backdrop();
  Backdrop(const Backdrop&) = delete;
  Backdrop& operator=(const Backdrop&) = delete;

  // Shows the window: at once on the composited path; otherwise after the
  // capture is the page's background (or after a bounded wait, so a page
  // that does not answer still gets shown).
  void show();
  // Forgets a show that is still waiting for the page.
  void cancel_show();
  // The window was hidden: forgets a waiting show and, a little later and
  // only if it is still hidden, gives back the picture (the page's decoded
  // copy and the encoded one); every show captures the screen anew. Not in
  // the hide's own turn: taking the picture off makes the web process paint
  // the whole page again and send it over, which the hide must not wait
  // behind.
  void hidden();
  // A show was asked for and the window is not up yet: to the program it
  // counts as shown already.
  bool show_pending() const { return pending_ != nullptr || recapture_source_ != 0; }

 private:
  struct Pending;
  void apply_choice();
  void hand_over(const std::shared_ptr<Pending>& pending);
  // By value: callers pass pending_ itself, which finish resets while it still
  // reads the show it ends.
  void finish(std::shared_ptr<Pending> pending, const char* how);
  void clear_page_background();
  static void on_load_changed(WebKitWebView*, int event, void* self);
  void on_compositor_changed();

  WebKitWebView* view_;
  BackdropHooks hooks_;
  RenderingChoice choice_;
  std::optional<RenderingPath> forced_;
  bool hardware_gl_ = false;
  bool page_loaded_ = false;
  int watch_id_ = 0;
  std::string published_;  // the address of this window's current capture
  std::shared_ptr<Pending> pending_;
  unsigned recapture_source_ = 0;
  unsigned give_back_source_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vellumio::platform::gtk
