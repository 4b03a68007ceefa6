// Hands addresses to the desktop's default handler.
#include <gio/gio.h>

#include "platform/gtk/facilities.hpp"

namespace vellumio::platform::gtk {
namespace {

class GioOpener final : public Opener {
 public:
  Status open_url(const std::string& url) override {
    // No shell and no command line: GIO looks up the handler and passes the
    // address as one argument.
    GError* error = nullptr;
    if (g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) return {};
    std::string text = "cannot open " + url + ": " + (error ? error->message : "no handler");
    if (error) g_error_free(error);
    return make_error(std::move(text));
  }
};

}  // namespace

std::unique_ptr<Opener> make_opener() { return std::make_unique<GioOpener>(); }

}  // namespace vellumio::platform::gtk
