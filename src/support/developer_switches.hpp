// Switches a developer sets in the environment for one run: the web
// inspector, a forced rendering path, timing traces. Only end-to-end and
// debug builds read them; a release build's behaviour depends on nothing but
// its settings file and VELLUMIO_API_BASE_URL.
#pragma once

#include <optional>
#include <string>

namespace vellumio {

// Whether this build reads developer switches at all.
bool developer_switches_read();

// The variable's value in e2e and debug builds (none when unset); always
// none in release builds. Any thread.
std::optional<std::string> developer_switch(const char* name);

// VELLUMIO_DEVTOOLS=1: the web inspector and its context-menu entry.
bool developer_tools_wanted();

}  // namespace vellumio
