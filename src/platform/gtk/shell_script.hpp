// The script injected into every page at document start: window.__VELLUMIO__.
#pragma once

namespace vellumio::platform::gtk {

// Names of the script message handlers the script posts to.
inline constexpr const char* kCallHandler = "vellumio";
inline constexpr const char* kDragHandler = "vellumioDrag";

const char* shell_script_source();

}  // namespace vellumio::platform::gtk
