// The wiring of command names to handlers. A command family adds its
// handlers here when it lands; names without a handler answer the
// not-available text instead of pretending to work.
#include "lib/command_handlers.hpp"

#include <array>
#include <utility>

#include "commands/window_commands.hpp"

namespace vellumio {
namespace {

using HandlerFn = Result<nlohmann::json> (*)(CommandCall&);

constexpr std::array<std::pair<std::string_view, HandlerFn>, 4> kHandlers{{
    {"hide_app", &commands::hide_app},
    {"quit_app", &commands::quit_app},
    {"open_settings", &commands::open_settings},
    {"settings_close_window", &commands::settings_close_window},
}};

}  // namespace

CommandHandler command_handler(std::string_view name) {
  for (const auto& [handled, fn] : kHandlers) {
    if (handled == name) return fn;
  }
  return {};
}

}  // namespace vellumio
