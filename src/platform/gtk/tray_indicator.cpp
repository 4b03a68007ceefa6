// The tray's AppIndicator with a stand-in icon of our own (why: see the
// header). The stand-in shows the indicator's icon and opens its menu.
#include "platform/gtk/tray_indicator.hpp"

#include <gtk/gtk.h>

namespace vellumio::platform::gtk {
namespace {

// GtkStatusIcon is deprecated, and it is what an XEmbed tray takes.
G_GNUC_BEGIN_IGNORE_DEPRECATIONS

struct TrayIndicator {
  AppIndicator parent;
};
struct TrayIndicatorClass {
  AppIndicatorClass parent_class;
};

G_DEFINE_TYPE(TrayIndicator, tray_indicator, APP_INDICATOR_TYPE)

void show_for_status(GtkStatusIcon* icon, AppIndicator* indicator) {
  gtk_status_icon_set_visible(icon,
                              app_indicator_get_status(indicator) != APP_INDICATOR_STATUS_PASSIVE);
}

void on_new_status(AppIndicator* indicator, const gchar*, gpointer icon) {
  show_for_status(GTK_STATUS_ICON(icon), indicator);
}

void pop_up_menu(GtkStatusIcon* icon, guint button, guint32 time, AppIndicator* indicator) {
  GtkMenu* menu = app_indicator_get_menu(indicator);
  if (menu)
    gtk_menu_popup(menu, nullptr, nullptr, gtk_status_icon_position_menu, icon, button, time);
}

void on_activate(GtkStatusIcon* icon, gpointer indicator) {
  pop_up_menu(icon, 1, gtk_get_current_event_time(), APP_INDICATOR(indicator));
}

void on_popup_menu(GtkStatusIcon* icon, guint button, guint time, gpointer indicator) {
  pop_up_menu(icon, button, time, APP_INDICATOR(indicator));
}

GtkStatusIcon* make_stand_in(AppIndicator* indicator) {
  GtkStatusIcon* icon = gtk_status_icon_new();
  const gchar* name = app_indicator_get_icon(indicator);
  const gchar* folder = app_indicator_get_icon_theme_path(indicator);
  gchar* file = name && folder ? g_strconcat(folder, "/", name, ".png", nullptr) : nullptr;
  if (file && g_file_test(file, G_FILE_TEST_IS_REGULAR)) {
    gtk_status_icon_set_from_file(icon, file);
  } else if (name && *name) {
    gtk_status_icon_set_from_icon_name(icon, name);
  }
  g_free(file);
  if (const gchar* title = app_indicator_get_title(indicator))
    gtk_status_icon_set_title(icon, title);
  g_signal_connect(icon, "activate", G_CALLBACK(on_activate), indicator);
  g_signal_connect(icon, "popup-menu", G_CALLBACK(on_popup_menu), indicator);
  g_signal_connect(indicator, APP_INDICATOR_SIGNAL_NEW_STATUS, G_CALLBACK(on_new_status), icon);
  show_for_status(icon, indicator);
  return icon;
}

void take_down_stand_in(AppIndicator* indicator, GtkStatusIcon* icon) {
  g_signal_handlers_disconnect_by_data(indicator, icon);
  g_signal_handlers_disconnect_by_data(icon, indicator);
  gtk_status_icon_set_visible(icon, FALSE);
  g_object_unref(icon);
}

void tray_indicator_class_init(TrayIndicatorClass* klass) {
  AppIndicatorClass* indicator_class = APP_INDICATOR_CLASS(klass);
  indicator_class->fallback = make_stand_in;
  indicator_class->unfallback = take_down_stand_in;
}

void tray_indicator_init(TrayIndicator*) {}

G_GNUC_END_IGNORE_DEPRECATIONS

}  // namespace

AppIndicator* new_tray_indicator(const char* id, const char* icon_name, const char* theme_path) {
  return APP_INDICATOR(g_object_new(tray_indicator_get_type(), "id", id, "category",
                                    "ApplicationStatus", "icon-name", icon_name, "icon-theme-path",
                                    theme_path, nullptr));
}

}  // namespace vellumio::platform::gtk
