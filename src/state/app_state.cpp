// The lookup of the shared record in the shell's registry of managed state.
#include "state/app_state.hpp"

namespace vellumio {

std::shared_ptr<AppState> get_app_state(platform::Shell& shell) {
  return shell.state().get<AppState>();
}

}  // namespace vellumio
