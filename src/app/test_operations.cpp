// The program's operations of the test control channel.
#include "app/test_operations.hpp"

#include <sys/mman.h>

#include <nlohmann/json.hpp>

#include "system/global_shortcut.hpp"

namespace vellumio {

void add_program_test_operations([[maybe_unused]] platform::Shell& shell) {
#ifdef VELLUMIO_E2E
  // {"op":"shortcut","state":"pressed"|"released","shortcut":"…"}: the
  // global-shortcut handler, called as the key service calls it.
  shell.add_test_operation("shortcut", [&shell](const std::string& request) -> Result<std::string> {
    const auto message = nlohmann::json::parse(request, nullptr, false);
    if (!message.is_object() || !message.contains("state") || !message["state"].is_string()) {
      return make_error("shortcut: the member \"state\" must be \"pressed\" or \"released\"");
    }
    const std::string state = message["state"];
    if (state != "pressed" && state != "released") {
      return make_error("shortcut: the member \"state\" must be \"pressed\" or \"released\"");
    }
    const std::string accelerator = message.value("shortcut", "");
    on_global_shortcut(
        shell, accelerator,
        state == "pressed" ? platform::ShortcutState::Pressed : platform::ShortcutState::Released);
    return std::string("null");
  });

  // {"op":"tray","id":"toggle_app"}: chooses the menu item as a click does,
  // through the menu's own signal and the tray's one handler.
  shell.add_test_operation("tray", [&shell](const std::string& request) -> Result<std::string> {
    const auto message = nlohmann::json::parse(request, nullptr, false);
    if (!message.is_object() || !message.contains("id") || !message["id"].is_string()) {
      return make_error("tray: the member \"id\" must name a tray item");
    }
    if (auto chosen = shell.tray().activate_item(message["id"].get<std::string>()); !chosen) {
      return make_error(chosen.error());
    }
    return std::string("null");
  });

  // {"op":"tray_labels"}: the item texts in menu order, read from the menu.
  shell.add_test_operation("tray_labels", [&shell](const std::string&) -> Result<std::string> {
    return nlohmann::json(shell.tray().item_texts()).dump();
  });

  // {"op":"crash"}: a write to an inaccessible page, so that the tests see how
  // a fatal signal ends the program (reported by our handler, or by the
  // sanitizer in sanitizer builds). Never answers.
  shell.add_test_operation("crash", [](const std::string&) -> Result<std::string> {
    void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED) return make_error("crash: no page to fault on");
    *static_cast<volatile int*>(page) = 1;
    return make_error("crash: the write did not fault");
  });

  // {"op":"shortcuts"}: the accelerators the key service holds now.
  shell.add_test_operation("shortcuts", [&shell](const std::string&) -> Result<std::string> {
    return nlohmann::json(shell.shortcuts().registered()).dump();
  });
#endif
}

}  // namespace vellumio
