// Whether a compositing manager runs on the default screen.
#include "platform/gtk/compositor_watch.hpp"

#include <gtk/gtk.h>

#include <algorithm>

namespace vellumio::platform::gtk {

CompositorWatch& CompositorWatch::instance() {
  static CompositorWatch* watch =
      new CompositorWatch();  // never destroyed: the signal may outlive statics
  return *watch;
}

CompositorWatch::CompositorWatch() {
  GdkScreen* screen = gdk_screen_get_default();
  if (!screen) return;
  composited_ = gdk_screen_is_composited(screen);
  g_signal_connect(screen, "composited-changed", G_CALLBACK(on_changed), this);
}

void CompositorWatch::on_changed(void* screen, void* self_pointer) {
  auto* self = static_cast<CompositorWatch*>(self_pointer);
  const bool now = gdk_screen_is_composited(static_cast<GdkScreen*>(screen));
  if (now == self->composited_) return;
  self->composited_ = now;
  // A listener may unsubscribe itself (or another) while it runs.
  const auto listeners = self->listeners_;
  for (const auto& entry : listeners) {
    const bool still = std::any_of(self->listeners_.begin(), self->listeners_.end(),
                                   [&](const Entry& e) { return e.id == entry.id; });
    if (still) entry.listener(now);
  }
}

int CompositorWatch::subscribe(Listener listener) {
  const int id = next_id_++;
  listeners_.push_back({id, std::move(listener)});
  return id;
}

void CompositorWatch::unsubscribe(int id) {
  std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
}

}  // namespace vellumio::platform::gtk
