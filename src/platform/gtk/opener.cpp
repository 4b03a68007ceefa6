// Hands addresses to the desktop's default handler.
#include <gio/gio.h>

#include "platform/gtk/facilities.hpp"
#include "platform/gtk/rendering_path.hpp"

namespace vellumio::platform::gtk {
namespace {

class GioOpener final : public Opener {
 public:
  Status open_url(const std::string& url) override {
    // No shell and no command line: GIO looks up the handler and passes the
    // address as one argument.
    // The variables the program set for its WebKit processes (the script
    // engine's collections, Skia on the CPU) are not the browser's.
    GAppLaunchContext* context = g_app_launch_context_new();
    for (const std::string& name : engine_variables_set())
      g_app_launch_context_unsetenv(context, name.c_str());
    GError* error = nullptr;
    const bool launched = g_app_info_launch_default_for_uri(url.c_str(), context, &error);
    g_object_unref(context);
    if (launched) return {};
    std::string text = "cannot open " + url + ": " + (error ? error->message : "no handler");
    if (error) g_error_free(error);
    return make_error(std::move(text));
  }
};

}  // namespace

std::unique_ptr<Opener> make_opener() { return std::make_unique<GioOpener>(); }

}  // namespace vellumio::platform::gtk
