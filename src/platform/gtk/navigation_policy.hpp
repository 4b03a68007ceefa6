// Keeps every web view on the application origin: no navigation elsewhere, no
// new windows, no browser-style context-menu actions.
#pragma once

#include <string>

typedef struct _WebKitWebView WebKitWebView;

namespace vellumio::platform::gtk {

void lock_navigation(WebKitWebView* view, const std::string& origin);

}  // namespace vellumio::platform::gtk
