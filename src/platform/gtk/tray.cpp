// The tray icon and its menu.
#include "platform/gtk/facilities.hpp"

namespace vellumio::platform::gtk {
namespace {

class PendingTray final : public Tray {
 public:
  Status create(const std::vector<TrayItem>&, const Image*, std::function<void(const std::string&)>) override {
    return make_error(not_available_yet("the tray"));
  }
  Status set_item_text(const std::string&, const std::string&) override {
    return make_error(not_available_yet("the tray"));
  }
};

}  // namespace

std::unique_ptr<Tray> make_tray(const std::string&, const std::string&) {
  return std::make_unique<PendingTray>();
}

}  // namespace vellumio::platform::gtk
