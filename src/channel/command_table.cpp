// Exact lookup in the command table: no trimming, no case folding.
#include "channel/command_table.hpp"

namespace vellumio {

const CommandEntry* find_command(std::string_view name) {
  for (const CommandEntry& entry : kCommandTable) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

}  // namespace vellumio
