// Answers the web views' requests for the application origin from serve_page.
#include "platform/gtk/page_scheme.hpp"
#include "support/stderr_line.hpp"

#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <exception>

namespace vellumio::platform::gtk {
namespace {

struct SchemeState {
  std::string origin;
  ServePage serve_page;
};

void finish(WebKitURISchemeRequest* request, guint status, const char* reason, std::string body,
            const std::string& content_type, const std::optional<std::string>& policy) {
  auto* kept = new std::string(std::move(body));
  GBytes* bytes = g_bytes_new_with_free_func(
      kept->data(), kept->size(), [](gpointer data) { delete static_cast<std::string*>(data); },
      kept);
  gsize size = g_bytes_get_size(bytes);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  g_bytes_unref(bytes);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(size));
  g_object_unref(stream);
  webkit_uri_scheme_response_set_status(response, status, reason);
  webkit_uri_scheme_response_set_content_type(response, content_type.c_str());
  // Explicit headers replace WebKit's own, so the content type is repeated
  // there for fetch() callers that read it.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", content_type.c_str());
  if (policy) soup_message_headers_append(headers, "Content-Security-Policy", policy->c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
}

void on_request(WebKitURISchemeRequest* request, gpointer data) {
  auto* state = static_cast<SchemeState*>(data);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  const char* path = webkit_uri_scheme_request_get_path(request);
  if (!uri || !path || !is_app_uri(uri, state->origin)) {
    finish(request, 404, "Not Found", "not found", "text/plain", std::nullopt);
    return;
  }
  std::optional<PageAnswer> answer;
  try {
    answer = state->serve_page(path);
  } catch (const std::exception& e) {
    write_stderr_line("serving " + std::string(path) + " failed: ", e.what());
    finish(request, 500, "Internal Server Error", "internal error", "text/plain", std::nullopt);
    return;
  }
  if (!answer) {
    finish(request, 404, "Not Found", "not found", "text/plain", std::nullopt);
    return;
  }
  finish(request, 200, "OK", std::move(answer->body), answer->content_type,
         answer->content_security_policy);
}

}  // namespace

void register_page_scheme(WebKitWebContext* context, const std::string& scheme,
                          const std::string& origin, ServePage serve_page) {
  webkit_web_context_register_uri_scheme(
      context, scheme.c_str(), on_request, new SchemeState{origin, std::move(serve_page)},
      [](gpointer data) { delete static_cast<SchemeState*>(data); });
}

}  // namespace vellumio::platform::gtk
