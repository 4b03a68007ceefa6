// build_program_shell for the program: one instance per user, GTK on X11,
// the shared web context, then the shell.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <signal.h>
#include <unistd.h>

#include "platform/gtk/gtk_shell.hpp"
#include "platform/gtk/hidden_window_keys.hpp"
#include "platform/gtk/main_thread.hpp"
#include "platform/gtk/rendering_path.hpp"
#include "platform/gtk/session_bus.hpp"
#include "platform/gtk/single_instance.hpp"
#include "platform/gtk/web_context.hpp"
#include "support/stderr_line.hpp"

namespace vellumio::platform {
namespace {

void set_default_icon(const Image& icon) {
  if (icon.width <= 0 || icon.height <= 0 ||
      icon.rgba.size() !=
          static_cast<std::size_t>(icon.width) * static_cast<std::size_t>(icon.height) * 4) {
    return;
  }
  GBytes* bytes = g_bytes_new(icon.rgba.data(), icon.rgba.size());
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, icon.width,
                                                icon.height, icon.width * 4);
  g_bytes_unref(bytes);
  gtk_window_set_default_icon(pixbuf);
  g_object_unref(pixbuf);
}

void on_file_size_signal(int) {}

// Under a file-size limit (ulimit -f) a write past it would end the process
// by SIGXFSZ, drawings and all; with the signal caught the write fails with
// EFBIG and the save answers its error text like any other I/O failure. A
// handler that does nothing rather than SIG_IGN: an ignored signal would stay
// ignored in every program started from here (web processes, the browser),
// a caught one is back to its default after exec.
void catch_file_size_signal() {
  struct sigaction action {};
  action.sa_handler = on_file_size_signal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGXFSZ, &action, nullptr);
}

}  // namespace

Result<std::unique_ptr<Shell>> build_program_shell(ShellOptions options) {
  gtk::remember_main_thread();
  // WebKit reads its environment when its first process starts; no thread
  // runs yet that could read the environment while it changes.
  gtk::apply_engine_environment(gtk::choose_engine(gtk::hardware_gl_present()));
  catch_file_size_signal();

  // Before anything touches the display: a later start must leave without a
  // trace, not even a GTK warning.
  auto claimed = gtk::SingleInstance::claim(options.app_id);
  if (!claimed) {
    // Without the lock we cannot tell whether an overlay already runs, and
    // two would fight over the screen: not starting is the safe side.
    write_stderr_line("not starting, ", claimed.error());
    _exit(1);
  }
  std::unique_ptr<gtk::SingleInstance> single_instance = std::move(claimed.value());

  // Window placement, keep-above, screen capture and key grabs are X11
  // features; on Wayland sessions the program runs through Xwayland.
  gdk_set_allowed_backends("x11");
  g_set_prgname(options.app_id.c_str());
  g_set_application_name(options.app_name.c_str());
  if (!gtk_init_check(nullptr, nullptr)) {
    return make_error("failed to initialize GTK: cannot open display");
  }
  if (options.default_window_icon) set_default_icon(*options.default_window_icon);
  gtk::keep_running_without_session_bus();
  gtk::deliver_keys_to_hidden_views();

  auto context = gtk::shared_web_context(options.origin, options.serve_page);
  if (!context) return make_error(context.error());

  auto shell = std::make_unique<gtk::GtkShell>(std::move(options), context.value(),
                                               std::move(single_instance));
  if (Status listening = shell->listen_for_later_starts(); !listening) {
    // The lock still keeps later starts out; they say so and leave.
    write_stderr_line("later starts cannot reach this instance: ", listening.error());
  }
  return std::unique_ptr<Shell>(std::move(shell));
}

}  // namespace vellumio::platform
