// What a command handler receives: the shell, the calling window, the shared
// state when the command takes it, and its arguments already read.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "lib/app_state.hpp"
#include "lib/command_args.hpp"
#include "platform/result.hpp"
#include "platform/shell.hpp"

namespace vellumio {

struct CommandCall {
  platform::Shell& shell;
  std::string_view name;             // the table's name
  std::string label;                 // label of the calling window
  std::shared_ptr<AppState> state;   // set exactly when the command takes it
  CommandArgs args;
};

// Answers the success value (JSON null when there is nothing to return) or
// the handler's own error text.
using CommandHandler = std::function<Result<nlohmann::json>(CommandCall&)>;

}  // namespace vellumio
