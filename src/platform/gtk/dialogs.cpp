// The folder picker: GtkFileChooserNative in select-folder mode, local
// folders only. It is not modal and runs no loop of its own; the choice
// arrives through the response signal on the main thread.
#include <gtk/gtk.h>

#include "platform/gtk/facilities.hpp"
#include "platform/gtk/main_thread.hpp"

namespace vellumio::platform::gtk {
namespace {

using FolderDone = std::function<void(std::optional<std::filesystem::path>)>;

struct OpenPicker {
  GtkFileChooserNative* chooser;
  FolderDone done;
};

void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  auto* picker = static_cast<OpenPicker*>(data);
  std::optional<std::filesystem::path> folder;
  if (response == GTK_RESPONSE_ACCEPT) {
    if (gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
      folder = std::filesystem::path(name);
      g_free(name);
    }
  }
  FolderDone done = std::move(picker->done);
  g_signal_handlers_disconnect_by_data(dialog, picker);
  g_object_unref(picker->chooser);
  delete picker;
  if (done) done(std::move(folder));
}

void open_picker(const std::string& title, FolderDone done) {
  GtkFileChooserNative* chooser = gtk_file_chooser_native_new(
      title.c_str(), nullptr, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, nullptr, nullptr);
  if (!chooser) {
    done(std::nullopt);
    return;
  }
  gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(chooser), TRUE);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), FALSE);
  auto* picker = new OpenPicker{chooser, std::move(done)};
  g_signal_connect(chooser, "response", G_CALLBACK(on_response), picker);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

class NativeDialogs final : public Dialogs {
 public:
  void pick_folder(const std::string& title, FolderDone done) override {
    // Queued even on the main thread: the answer never comes inside this call.
    post_to_main(
        [title, done = std::move(done)]() mutable { open_picker(title, std::move(done)); });
  }
};

}  // namespace

std::unique_ptr<Dialogs> make_dialogs() { return std::make_unique<NativeDialogs>(); }

}  // namespace vellumio::platform::gtk
