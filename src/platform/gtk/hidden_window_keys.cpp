// Key events that WebKit hands back to a window that was hidden meanwhile
// (why: see the header).
#include "platform/gtk/hidden_window_keys.hpp"

#include <webkit2/webkit2.h>

namespace vellumio::platform::gtk {
namespace {

// The web view that holds the keyboard in the hidden window the event was
// meant for, or null when the event is for a viewable window or not for a
// web view at all.
GtkWidget* hidden_view_of(GdkEventKey* event) {
  if (!event->window || gdk_window_is_viewable(event->window)) return nullptr;
  GtkWidget* target = gtk_get_event_widget(reinterpret_cast<GdkEvent*>(event));
  if (!target) return nullptr;
  GtkWidget* toplevel = gtk_widget_get_toplevel(target);
  if (!GTK_IS_WINDOW(toplevel)) return nullptr;
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(toplevel));
  return focus && WEBKIT_IS_WEB_VIEW(focus) ? focus : nullptr;
}

// GTK calls key snoopers before it checks that the event's window is still
// viewable: the only place where such an event can still be seen.
gint snoop_key(GtkWidget*, GdkEventKey* event, gpointer) {
  GtkWidget* view = hidden_view_of(event);
  if (!view) return FALSE;
  GtkWidgetClass* view_class = GTK_WIDGET_GET_CLASS(view);
  if (event->type == GDK_KEY_PRESS && view_class->key_press_event) {
    view_class->key_press_event(view, event);
  } else if (event->type == GDK_KEY_RELEASE && view_class->key_release_event) {
    view_class->key_release_event(view, event);
  }
  return TRUE;  // GTK would drop it anyway
}

}  // namespace

void deliver_keys_to_hidden_views() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  // Deprecated because widgets should take keys through their own handlers;
  // those are exactly what GTK skips for a window that is no longer viewable.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_key_snooper_install(snoop_key, nullptr);
  G_GNUC_END_IGNORE_DEPRECATIONS
}

}  // namespace vellumio::platform::gtk
