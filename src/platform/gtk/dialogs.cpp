// The folder picker.
#include "platform/gtk/facilities.hpp"
#include "platform/gtk/main_thread.hpp"

namespace vellumio::platform::gtk {
namespace {

class PendingDialogs final : public Dialogs {
 public:
  void pick_folder(const std::string&, std::function<void(std::optional<std::filesystem::path>)> done) override {
    // Dialogs answer later, never inside the call.
    post_to_main([done = std::move(done)] { done(std::nullopt); });
  }
};

}  // namespace

std::unique_ptr<Dialogs> make_dialogs() { return std::make_unique<PendingDialogs>(); }

}  // namespace vellumio::platform::gtk
