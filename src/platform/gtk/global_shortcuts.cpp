// The system-wide keyboard shortcuts.
#include "platform/gtk/facilities.hpp"

namespace vellumio::platform::gtk {
namespace {

class PendingGlobalShortcuts final : public GlobalShortcuts {
 public:
  void set_handler(std::function<void(const std::string&, ShortcutState)>) override {}
  Status register_accelerator(const std::string&) override { return unavailable(); }
  Status unregister_accelerator(const std::string&) override { return unavailable(); }
  Status unregister_all() override { return unavailable(); }
  bool is_registered(const std::string&) override { return false; }
  std::vector<std::string> registered() override { return {}; }

 private:
  static Status unavailable() { return make_error(not_available_yet("global shortcuts")); }
};

}  // namespace

std::unique_ptr<GlobalShortcuts> make_global_shortcuts() {
  return std::make_unique<PendingGlobalShortcuts>();
}

}  // namespace vellumio::platform::gtk
