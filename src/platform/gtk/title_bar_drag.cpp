// Moving an undecorated window by dragging the page's title bar.
#include "platform/gtk/title_bar_drag.hpp"

#include <webkit2/webkit2.h>

#include <string>

#include "platform/gtk/shell_script.hpp"

namespace vellumio::platform::gtk {
namespace {

struct LastPress {
  WebKitWebView* view = nullptr;  // not a reference: the state dies with the view
  bool seen = false;
  guint button = 0;
  guint32 time = 0;
  double x_root = 0;
  double y_root = 0;
};

gboolean on_button_press(GtkWidget*, GdkEventButton* event, gpointer data) {
  if (event->type == GDK_BUTTON_PRESS) {
    auto* press = static_cast<LastPress*>(data);
    *press = LastPress{press->view, true, event->button, event->time, event->x_root, event->y_root};
  }
  return FALSE;  // the page gets every press
}

void on_drag_message(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer data) {
  auto* press = static_cast<LastPress*>(data);
  // A move needs the time of the press that started it, or window managers refuse it.
  if (!press->seen || press->button != GDK_BUTTON_PRIMARY) return;
  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(press->view));
  if (!GTK_IS_WINDOW(toplevel) || !gtk_widget_get_visible(toplevel)) return;
  int x = static_cast<int>(press->x_root);
  int y = static_cast<int>(press->y_root);
  GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(toplevel));
  if (GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr) {
    // A quick click is over before its message arrives; a move started then
    // would follow the pointer until the next release.
    GdkModifierType state = static_cast<GdkModifierType>(0);
    gdk_device_get_state(pointer, gtk_widget_get_window(toplevel), nullptr, &state);
    if (!(state & (GDK_BUTTON1_MASK << (press->button - 1)))) return;
    gdk_device_get_position(pointer, nullptr, &x, &y);
  }
  gtk_window_begin_move_drag(GTK_WINDOW(toplevel), static_cast<int>(press->button), x, y,
                             press->time);
  press->seen = false;  // one press, one move
}

}  // namespace

void enable_title_bar_drag(WebKitWebView* view, WebKitUserContentManager* manager) {
  auto* press = new LastPress{view};
  g_object_set_data_full(G_OBJECT(view), "vellumio-last-press", press,
                         [](gpointer data) { delete static_cast<LastPress*>(data); });
  g_signal_connect(view, "button-press-event", G_CALLBACK(on_button_press), press);
  std::string signal = std::string("script-message-received::") + kDragHandler;
  // Connected with the view as the lifetime anchor: the manager may outlive it.
  g_signal_connect_object(manager, signal.c_str(),
                          G_CALLBACK(+[](WebKitUserContentManager* m, WebKitJavascriptResult* r,
                                         gpointer view_pointer) {
                            auto* press = static_cast<LastPress*>(
                                g_object_get_data(G_OBJECT(view_pointer), "vellumio-last-press"));
                            if (press) on_drag_message(m, r, press);
                          }),
                          view, G_CONNECT_DEFAULT);
  webkit_user_content_manager_register_script_message_handler(manager, kDragHandler);
}

}  // namespace vellumio::platform::gtk
