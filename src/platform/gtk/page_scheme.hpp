// Answers the web views' requests for the application origin from serve_page.
#pragma once

#include <string>

#include "platform/gtk/web_context.hpp"

namespace vellumio::platform::gtk {

// Registers `scheme` on `context`; every request under `origin` is answered
// with serve_page(path), the path as the request carries it (still
// percent-encoded).
void register_page_scheme(WebKitWebContext* context, const std::string& scheme,
                          const std::string& origin, ServePage serve_page);

}  // namespace vellumio::platform::gtk
