// AppContext: everything the program knows about itself before it runs —
// identity, content security policy, default window icon and the embedded
// page assets. Built once by generated_context() and read-only afterwards.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "lib/page_assets.hpp"
#include "platform/shell.hpp"

namespace vellumio {

struct AppContext {
  std::string product_name;  // "Vellumio"
  std::string version;       // "1.1.101"
  std::string identifier;    // "br.korvane.vellumio"
  std::string content_security_policy;
  std::optional<platform::Image> default_window_icon;
  std::shared_ptr<const PageAssetStore> assets;
};

// Never fails: an icon that cannot be decoded leaves default_window_icon empty.
AppContext generated_context();

// The policy text: five directives joined by "; ".
std::string content_security_policy();

}  // namespace vellumio
