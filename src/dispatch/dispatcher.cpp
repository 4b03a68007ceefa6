// The command dispatcher: extraction order, answer encoding and the
// exception boundary of every command.
#include "dispatch/dispatcher.hpp"

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "channel/command_table.hpp"
#include "channel/shell_errors.hpp"
#include "dispatch/command_handlers.hpp"
#include "support/stderr_line.hpp"

namespace vellumio {
namespace {

// None when the handler deferred its answer.
using Outcome = std::optional<Result<nlohmann::json>>;

Outcome run_command(platform::Shell& shell, const CommandEntry& entry, const std::string& label,
                    const std::string& args_json, const HandlerLookup& lookup,
                    const std::shared_ptr<platform::Responder>& responder) {
  std::shared_ptr<AppState> state;
  if (entry.takes_state) {
    state = get_app_state(shell);
    if (!state) return make_error(shell_errors::state_not_managed(entry.name));
  }
  auto args = read_arguments(entry.name, entry.args, args_json);
  if (!args) return make_error(args.error());

  CommandHandler handler = lookup(entry.name);
  if (!handler) return make_error(shell_errors::not_available_in_build(entry.name));
  CommandCall call{shell, entry.name, label, std::move(state), std::move(args).value(), responder};
  auto outcome = handler(call);
  if (call.deferred) return std::nullopt;
  return outcome;
}

// An exception must neither end the process nor leave the page's promise
// pending, so it becomes an error answer and a line on standard error.
// An exception after a handler deferred still answers: the first answer wins.
Outcome run_guarded(platform::Shell& shell, const CommandEntry& entry, const std::string& label,
                    const std::string& args_json, const HandlerLookup& lookup,
                    const std::shared_ptr<platform::Responder>& responder) {
  std::string what;
  try {
    return run_command(shell, entry, label, args_json, lookup, responder);
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
    what = "unknown exception";
  }
  write_stderr_line("command raised an exception: ", std::string(entry.name) + ": " + what);
  return make_error(shell_errors::command_raised(entry.name, what));
}

void answer(platform::Responder& responder, std::string_view name,
            const Result<nlohmann::json>& outcome) {
  if (!outcome) {
    responder.reject(outcome.error());
    return;
  }
  std::string text;
  try {
    text = outcome.value().dump();
  } catch (const std::exception& e) {
    responder.reject(shell_errors::answer_not_serialisable(name, e.what()));
    return;
  }
  responder.resolve(std::move(text));
}

}  // namespace

void DeferredAnswer::operator()(const Result<nlohmann::json>& outcome) const {
  if (responder_) answer(*responder_, command_, outcome);
}

bool dispatch_command(platform::Shell& shell, const platform::PageCall& call) {
  return dispatch_command(shell, call, &command_handler);
}

bool dispatch_command(platform::Shell& shell, const platform::PageCall& call,
                      HandlerLookup lookup) {
  const CommandEntry* entry = find_command(call.name);
  if (!entry) return false;

  auto job = [&shell, entry, label = call.label, args_json = call.args_json,
              responder = call.responder, lookup = std::move(lookup)] {
    auto outcome = run_guarded(shell, *entry, label, args_json, lookup, responder);
    if (responder && outcome) answer(*responder, entry->name, *outcome);
  };
  if (entry->runs == RunsOn::AsyncTask) {
    shell.spawn(std::move(job));
  } else {
    job();
  }
  return true;
}

}  // namespace vellumio
