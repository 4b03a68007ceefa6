// Starting the program when the user logs in.
#include "platform/gtk/facilities.hpp"

namespace vellumio::platform::gtk {
namespace {

class PendingLaunchAtLogin final : public LaunchAtLogin {
 public:
  Status enable() override { return make_error(not_available_yet("launch at login")); }
  Status disable() override { return make_error(not_available_yet("launch at login")); }
  Result<bool> is_enabled() override { return make_error(not_available_yet("launch at login")); }
};

}  // namespace

std::unique_ptr<LaunchAtLogin> make_launch_at_login(const std::string&, const std::string&) {
  return std::make_unique<PendingLaunchAtLogin>();
}

}  // namespace vellumio::platform::gtk
