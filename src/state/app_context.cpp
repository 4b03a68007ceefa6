// The build-time configuration: identity, content security policy, default
// window icon and embedded pages, assembled once at start-up.
#include "state/app_context.hpp"

#include <png.h>

#include <array>
#include <string_view>

#include "app_identity.hpp"

namespace vellumio {

namespace {

// Larger icons are not what a window or tray icon is built from; the bound
// also keeps a hostile size from asking for gigabytes.
constexpr png_uint_32 kMaxIconSide = 1024;

}  // namespace

std::string content_security_policy() {
  // Only the application origin, data URLs and the error-reporting ingest.
  // This shell has no local-file channel, and its command channel is a
  // script message handler rather than a URL origin, so no sources stand
  // for either.
  const std::array<std::string, 5> directives{
      "default-src 'self' data:",
      "script-src 'self' 'unsafe-inline'",
      "style-src 'self' 'unsafe-inline'",
      "img-src 'self' data:",
      std::string("connect-src 'self' ") + identity::kIngestOrigin,
  };
  std::string policy;
  for (const auto& directive : directives) {
    if (!policy.empty()) policy += "; ";
    policy += directive;
  }
  return policy;
}

std::optional<platform::Image> decode_window_icon(std::span<const unsigned char> png) {
  if (png.empty()) return std::nullopt;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return std::nullopt;
  if (image.width == 0 || image.height == 0 || image.width > kMaxIconSide ||
      image.height > kMaxIconSide) {
    png_image_free(&image);
    return std::nullopt;
  }
  // 8-bit sRGB RGBA, straight (not premultiplied) alpha.
  image.format = PNG_FORMAT_RGBA;
  platform::Image decoded;
  decoded.width = static_cast<int>(image.width);
  decoded.height = static_cast<int>(image.height);
  decoded.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, decoded.rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  return decoded;
}

AppContext generated_context() {
  AppContext context;
  context.product_name = identity::kProductName;
  context.version = identity::kVersion;
  context.identifier = identity::kIdentifier;
  context.content_security_policy = content_security_policy();
  context.default_window_icon = decode_window_icon(embedded_window_icon_png());
  context.assets = std::make_shared<const PageAssetStore>(embedded_page_assets());
  return context;
}

}  // namespace vellumio
