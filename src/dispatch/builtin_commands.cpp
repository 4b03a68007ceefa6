// Built-in page commands: events and the calling window's show and focus.
#include "dispatch/builtin_commands.hpp"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "channel/command_args.hpp"
#include "channel/events.hpp"
#include "channel/page_listeners.hpp"
#include "channel/shell_errors.hpp"

namespace vellumio {
namespace {

// Listener ids are unique per shell; the injected script does the actual
// bookkeeping of which callback belongs to which id.
struct EventListenerIds {
  std::atomic<std::uint64_t> last{0};
};

std::uint64_t next_listener_id(platform::Shell& shell) {
  auto ids = shell.state().get<EventListenerIds>();
  if (!ids) {
    shell.state().manage(std::make_shared<EventListenerIds>());
    ids = shell.state().get<EventListenerIds>();
  }
  return ids->last.fetch_add(1) + 1;
}

void answer(platform::Responder& responder, const Status& status) {
  if (status) {
    responder.resolve("null");
  } else {
    responder.reject(status.error());
  }
}

void listen(platform::Shell& shell, const platform::PageCall& call) {
  constexpr ArgRule kEvent{"event", ArgType::Text};
  auto args = nlohmann::json::parse(call.args_json, nullptr, /*allow_exceptions=*/false);
  if (!args.is_object()) {
    call.responder->reject(
        shell_errors::malformed_arguments(call.name, "the arguments are not a JSON object"));
    return;
  }
  auto event = read_argument(call.name, kEvent, args);
  if (!event) {
    call.responder->reject(event.error());
    return;
  }
  const auto& name = std::get<std::string>(event.value());
  if (!is_valid_event_name(name)) {
    call.responder->reject(shell_errors::invalid_event_name(name));
    return;
  }
  page_listeners(shell).record(call.label, name);
  call.responder->resolve(std::to_string(next_listener_id(shell)));
}

}  // namespace

void run_builtin_command(platform::Shell& shell, const platform::PageCall& call) {
  const std::string& name = call.name;
  if (name == "plugin:event|listen") {
    listen(shell, call);
  } else if (name == "plugin:event|unlisten") {
    call.responder->resolve("null");
  } else if (name == "plugin:window|show") {
    answer(*call.responder, shell.show_window(call.label));
  } else if (name == "plugin:window|set_focus") {
    answer(*call.responder, shell.focus_window(call.label));
  } else {
    call.responder->reject(shell_errors::builtin_not_implemented(name));
  }
}

}  // namespace vellumio
