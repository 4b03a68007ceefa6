#include "commands/update_commands.hpp"

#include "update_check/latest_version.hpp"
#include "update_check/update_outcome.hpp"

namespace vellumio::commands {

Result<nlohmann::json> check_for_updates(CommandCall& call) {
  const AppState& state = *call.state;
  return update_check_result(current_version_text(), fetch_latest_version(state),
                             state.api_base_url);
}

}  // namespace vellumio::commands
