// AppContext: everything the program knows about itself before it runs —
// identity, content security policy, default window icon and the embedded
// page assets. Built once by generated_context() and read-only afterwards.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "page_assets/page_assets.hpp"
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

// The PNG bytes of icons/32x32.png, embedded by the page-asset build step
// (tools/pack_assets); empty when the build packed no icon.
std::span<const unsigned char> embedded_window_icon_png();

// Decodes a PNG into RGBA rows. None for anything that is not a PNG of a
// sensible size; never throws.
std::optional<platform::Image> decode_window_icon(std::span<const unsigned char> png);

}  // namespace vellumio
