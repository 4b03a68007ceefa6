// The script injected into every page at document start: window.__VELLUMIO__.
#pragma once

#include <string>
#include <string_view>

namespace vellumio::platform::gtk {

// Names of the script message handlers the script posts to.
inline constexpr const char* kCallHandler = "vellumio";
inline constexpr const char* kDragHandler = "vellumioDrag";

// The script for one window; `page_data_json` (a JSON object, or empty for
// none) becomes window.__VELLUMIO__.pageData.
std::string shell_script_source(std::string_view page_data_json);

// `text` as a double-quoted JavaScript string literal.
std::string js_string_literal(std::string_view text);

}  // namespace vellumio::platform::gtk
