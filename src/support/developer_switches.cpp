// Developer switches: read in end-to-end and debug builds, never in release
// builds (why: see the header).
#include "support/developer_switches.hpp"

#include <cstdlib>

namespace vellumio {

bool developer_switches_read() {
#if defined(VELLUMIO_E2E) || !defined(NDEBUG)
  return true;
#else
  return false;
#endif
}

std::optional<std::string> developer_switch(const char* name) {
  if (!developer_switches_read()) return std::nullopt;
  const char* value = std::getenv(name);
  if (!value) return std::nullopt;
  return std::string(value);
}

bool developer_tools_wanted() { return developer_switch("VELLUMIO_DEVTOOLS") == "1"; }

}  // namespace vellumio
