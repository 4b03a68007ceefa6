// The one web context of the process: shared by every web view, it serves the
// application origin from the program's own page table.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/shell.hpp"

typedef struct _WebKitWebContext WebKitWebContext;

namespace vellumio::platform::gtk {

using ServePage = std::function<std::optional<PageAnswer>(const std::string& path)>;

// "vellumio://localhost" -> scheme "vellumio"; none unless the origin is
// scheme "://" host with no path.
struct OriginParts {
  std::string scheme;
  std::string host;
};
std::optional<OriginParts> parse_origin(const std::string& origin);

// Whether `uri` lies under `origin` ("vellumio://localhost/..." only).
bool is_app_uri(const std::string& uri, const std::string& origin);

// The address of a page path ("app.html" or "/app.html") under `origin`.
std::string page_address(const std::string& origin, const std::string& page);

// Main thread. Creates the shared context on the first call and answers it on
// every call (the arguments of later calls are ignored). The context belongs
// to the process.
Result<WebKitWebContext*> shared_web_context(const std::string& origin, ServePage serve_page);

// Main thread. Removes the website-data folder of this run, if it has one;
// for the way out, when no page will load again.
void remove_web_data_folder();

}  // namespace vellumio::platform::gtk
