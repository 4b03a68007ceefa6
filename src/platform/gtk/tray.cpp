// The tray icon and its menu: an AppIndicator (StatusNotifierItem) holding a
// GtkMenu of plain items, or its stand-in icon in an XEmbed tray. Without a
// tray host (Xvfb, a bare window manager) the indicator simply shows nowhere;
// that is not a failure.
#include <gtk/gtk.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "platform/facility_errors.hpp"
#include "platform/gtk/facilities.hpp"
#include "platform/gtk/main_thread.hpp"
#include "platform/gtk/runtime_folder.hpp"
#include "platform/gtk/tray_indicator.hpp"
#include "platform/shell.hpp"
#include "support/stderr_line.hpp"

namespace vellumio::platform::gtk {
namespace {

constexpr char kItemIdKey[] = "vellumio-tray-item-id";

struct IconFile {
  std::string folder;
  std::string name;  // without ".png": an icon name looked up in `folder`
};

// A folder only this user can write: the icon host reads the image by path,
// so nobody else may swap it.
Result<std::string> private_icon_folder(const std::string& app_id) {
  const auto& runtime = runtime_folder(app_id);
  if (!runtime) return make_error(runtime.error());
  return private_folder(runtime.value() + "/" + app_id + "-tray");
}

// AppIndicator takes icon names or paths, not pixels: the image is written
// as a PNG (to a temporary name, then renamed, so a host never reads half).
Result<IconFile> write_icon(const Image& icon, const std::string& app_id) {
  if (icon.width <= 0 || icon.height <= 0 ||
      icon.rgba.size() !=
          static_cast<std::size_t>(icon.width) * static_cast<std::size_t>(icon.height) * 4) {
    return make_error("the icon image has no valid size");
  }
  auto folder = private_icon_folder(app_id);
  if (!folder) return make_error(folder.error());
  IconFile file{folder.value(), app_id + "-tray"};
  const std::string path = file.folder + "/" + file.name + ".png";
  const std::string temporary = path + ".part";

  GBytes* bytes = g_bytes_new(icon.rgba.data(), icon.rgba.size());
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, icon.width,
                                                icon.height, icon.width * 4);
  g_bytes_unref(bytes);
  GError* error = nullptr;
  const gboolean saved = gdk_pixbuf_save(pixbuf, temporary.c_str(), "png", &error, nullptr);
  g_object_unref(pixbuf);
  if (!saved) {
    std::string text = error ? error->message : "cannot write " + temporary;
    g_clear_error(&error);
    return make_error(text);
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::string text = "cannot rename " + temporary + ": " + std::strerror(errno);
    std::remove(temporary.c_str());
    return make_error(text);
  }
  return file;
}

class IndicatorTray final : public Tray {
 public:
  explicit IndicatorTray(std::string app_id) : app_id_(std::move(app_id)) {}

  ~IndicatorTray() override {
    if (indicator_) g_object_unref(indicator_);
    if (menu_) g_object_unref(menu_);
  }

  Status create(const std::vector<TrayItem>& items, const Image* icon,
                std::function<void(const std::string& id)> on_item) override {
    return call_on_main<void>([&]() -> Status { return build(items, icon, std::move(on_item)); });
  }

  Status set_item_text(const std::string& id, const std::string& text) override {
    return call_on_main<void>([&]() -> Status {
      GtkWidget* item = find(id);
      if (!item) return make_error(errors::no_tray_item(id));
      gtk_menu_item_set_label(GTK_MENU_ITEM(item), text.c_str());
      return {};
    });
  }

  std::vector<std::string> item_texts() override {
    auto texts = call_on_main<std::vector<std::string>>([&]() -> Result<std::vector<std::string>> {
      std::vector<std::string> list;
      for (const auto& [id, item] : items_) {
        const char* label = gtk_menu_item_get_label(GTK_MENU_ITEM(item));
        list.emplace_back(label ? label : "");
      }
      return list;
    });
    return texts ? std::move(texts).value() : std::vector<std::string>{};
  }

  Status activate_item(const std::string& id) override {
    return call_on_main<void>([&]() -> Status {
      GtkWidget* item = find(id);
      if (!item) return make_error(errors::no_tray_item(id));
      gtk_menu_item_activate(GTK_MENU_ITEM(item));  // the same signal a click emits
      return {};
    });
  }

 private:
  Status build(const std::vector<TrayItem>& items, const Image* icon,
               std::function<void(const std::string& id)> on_item) {
    if (menu_) return make_error("the tray exists already");
    on_item_ = std::move(on_item);
    menu_ = gtk_menu_new();
    g_object_ref_sink(menu_);
    for (const TrayItem& wanted : items) {
      // Not the mnemonic variant: an underscore in a text stays an underscore.
      GtkWidget* item = gtk_menu_item_new_with_label(wanted.text.c_str());
      if (!item) return make_error("cannot create the tray item " + wanted.id);
      gtk_widget_set_sensitive(item, wanted.enabled);
      g_object_set_data_full(G_OBJECT(item), kItemIdKey, g_strdup(wanted.id.c_str()), g_free);
      g_signal_connect(item, "activate", G_CALLBACK(+[](GtkMenuItem* activated, gpointer self) {
                         static_cast<IndicatorTray*>(self)->chosen(activated);
                       }),
                       this);
      gtk_menu_shell_append(GTK_MENU_SHELL(menu_), item);
      items_.emplace_back(wanted.id, item);
    }
    gtk_widget_show_all(menu_);

    std::optional<IconFile> icon_file;
    if (icon) {
      auto written = write_icon(*icon, app_id_);
      if (written) {
        icon_file = written.value();
      } else {
        // The menu matters more than the picture: the icon is built without one.
        write_stderr_line("tray icon image unavailable: ", written.error());
      }
    }
    indicator_ = icon_file ? new_tray_indicator(app_id_.c_str(), icon_file->name.c_str(),
                                                icon_file->folder.c_str())
                           : new_tray_indicator(app_id_.c_str(), "", nullptr);
    if (!indicator_) return make_error("cannot create the tray icon");
    app_indicator_set_menu(indicator_, GTK_MENU(menu_));
    app_indicator_set_status(indicator_, APP_INDICATOR_STATUS_ACTIVE);
    return {};
  }

  GtkWidget* find(const std::string& id) const {
    for (const auto& [item_id, item] : items_) {
      if (item_id == id) return item;
    }
    return nullptr;
  }

  void chosen(GtkMenuItem* item) {
    const char* id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), kItemIdKey));
    // A copy: the handler may end the process or touch the tray again.
    auto handler = on_item_;
    if (id && handler) handler(id);
  }

  std::string app_id_;
  GtkWidget* menu_ = nullptr;  // our reference; the items belong to it
  std::vector<std::pair<std::string, GtkWidget*>> items_;
  std::function<void(const std::string&)> on_item_;
  AppIndicator* indicator_ = nullptr;
};

}  // namespace

std::unique_ptr<Tray> make_tray(const std::string& app_id, const std::string&) {
  return std::make_unique<IndicatorTray>(app_id);
}

}  // namespace vellumio::platform::gtk
