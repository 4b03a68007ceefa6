// The one web context of the process: shared by every web view, it serves the
// application origin from the program's own page table.
#include "platform/gtk/web_context.hpp"

#include <webkit2/webkit2.h>

#include <memory>

#include "app_identity.hpp"

#include "platform/gtk/backdrop.hpp"
#include "platform/gtk/page_scheme.hpp"
#include "platform/gtk/runtime_folder.hpp"
#include "platform/gtk/web_data_folder.hpp"
#include "platform/gtk/webkit_settings.hpp"
#include "support/stderr_line.hpp"

namespace vellumio::platform::gtk {
namespace {

// This run's website-data folder, while it has one. Main thread.
std::unique_ptr<WebDataFolder>& data_folder() {
  static std::unique_ptr<WebDataFolder> folder;
  return folder;
}

WebKitWebContext* new_context() {
#ifdef VELLUMIO_E2E
  // WebKit keeps the console lines of ephemeral sessions to itself, and the
  // end-to-end tests read them: these builds keep website data in a folder of
  // their own run instead, removed at exit; a run that could not remove its
  // own (killed, crashed) has it removed by the next start.
  const auto& parent = runtime_folder(identity::kIdentifier);
  if (parent) remove_stale_web_data_folders(parent.value());
  auto folder = parent ? WebDataFolder::create(parent.value())
                       : Result<std::unique_ptr<WebDataFolder>>(make_error(parent.error()));
  if (folder) {
    data_folder() = std::move(folder).value();
    const char* path = data_folder()->path().c_str();
    WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
        "base-data-directory", path, "base-cache-directory", path, nullptr);
    WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
    g_object_unref(data);
    return context;
  }
  write_stderr_line("website data stays in memory: ", folder.error());
#endif
  // Ephemeral: pages keep nothing on disk between runs; settings live in the
  // program's own file.
  return webkit_web_context_new_ephemeral();
}

}  // namespace

void remove_web_data_folder() {
  if (data_folder()) data_folder()->remove();
}

std::optional<OriginParts> parse_origin(const std::string& origin) {
  auto separator = origin.find("://");
  if (separator == std::string::npos || separator == 0) return std::nullopt;
  OriginParts parts{origin.substr(0, separator), origin.substr(separator + 3)};
  if (parts.host.empty() || parts.host.find('/') != std::string::npos) return std::nullopt;
  return parts;
}

bool is_app_uri(const std::string& uri, const std::string& origin) {
  return uri.size() > origin.size() && uri.compare(0, origin.size(), origin) == 0 &&
         uri[origin.size()] == '/';
}

std::string page_address(const std::string& origin, const std::string& page) {
  if (!page.empty() && page.front() == '/') return origin + page;
  return origin + "/" + page;
}

Result<WebKitWebContext*> shared_web_context(const std::string& origin, ServePage serve_page) {
  static WebKitWebContext* context = nullptr;
  if (context) return context;
  auto parts = parse_origin(origin);
  if (!parts) return make_error("not an origin: \"" + origin + "\"");

  WebKitWebContext* created = new_context();
  apply_context_settings(created);
  register_page_scheme(created, parts->scheme, origin, serve_with_backdrops(std::move(serve_page)));
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(created);
  // Secure, so the pages get secure-context APIs; CORS-enabled, so module
  // scripts loaded with `crossorigin` are allowed from our own origin.
  webkit_security_manager_register_uri_scheme_as_secure(security, parts->scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, parts->scheme.c_str());
  context = created;
  return context;
}

}  // namespace vellumio::platform::gtk
