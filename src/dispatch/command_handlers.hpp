// Which handler serves which command of the table in this build.
#pragma once

#include <string_view>

#include "channel/command_call.hpp"

namespace vellumio {

// The handler of the table command `name`, or an empty function when this
// build carries none (the dispatcher then answers the not-available text).
CommandHandler command_handler(std::string_view name);

}  // namespace vellumio
