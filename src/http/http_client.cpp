#include "http/http_client.hpp"

#include <curl/curl.h>

#include <mutex>

namespace vellumio {
namespace {

struct BodySink {
  std::string* body;
  std::size_t limit;  // 0: none
  bool overflowed = false;
};

// Answering fewer bytes than offered makes libcurl stop the transfer.
size_t append_body(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<BodySink*>(user);
  const size_t bytes = size * count;
  if (sink->limit != 0 && bytes > sink->limit - sink->body->size()) {
    sink->overflowed = true;
    return 0;
  }
  sink->body->append(data, bytes);
  return bytes;
}

// Parsed without scheme guessing, so "example.com/x" or "" is refused
// instead of being sent somewhere libcurl made up. Answers the scheme.
Result<std::string> check_url(const std::string& url) {
  CURLU* parsed = curl_url();
  if (!parsed) return make_error("out of memory");
  Status status;
  std::string name;
  if (CURLUcode code = curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0); code != CURLUE_OK) {
    status = make_error(std::string("invalid URL: ") + curl_url_strerror(code));
  } else {
    char* scheme = nullptr;
    curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0);
    name = scheme ? scheme : "";
    curl_free(scheme);
    if (name != "http" && name != "https") status = make_error("unsupported URL scheme: " + name);
  }
  curl_url_cleanup(parsed);
  if (!status) return make_error(status.error());
  return name;
}

}  // namespace

Status ensure_curl_initialized() {
  static std::once_flag once;
  static CURLcode result = CURLE_OK;
  std::call_once(once, [] { result = curl_global_init(CURL_GLOBAL_DEFAULT); });
  if (result != CURLE_OK)
    return make_error(std::string("curl_global_init: ") + curl_easy_strerror(result));
  return {};
}

Result<std::shared_ptr<HttpClient>> HttpClient::create(HttpClientOptions options) {
  if (auto init = ensure_curl_initialized(); !init) return make_error(init.error());
  return std::shared_ptr<HttpClient>(new HttpClient(std::move(options)));
}

Result<HttpResponse> HttpClient::get(const std::string& url,
                                     const HttpRequestOptions& options) const {
  auto scheme = check_url(url);
  if (!scheme) return make_error(scheme.error());
  CURL* curl = curl_easy_init();
  if (!curl) return make_error("curl_easy_init failed");

  HttpResponse response;
  BodySink sink{&response.body, options.max_body_bytes};
  char error_text[CURL_ERROR_SIZE] = {};
  curl_slist* headers = curl_slist_append(nullptr, "Accept: */*");

  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR,
                   scheme.value() == "https" ? "https" : "http,https");
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // several threads; no SIGALRM for time-outs
  // libcurl's defaults already, stated so that no later change drops them.
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!options_.ca_file.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, options_.ca_file.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(options.timeout.count()));
  if (!options.user_agent.empty())
    curl_easy_setopt(curl, CURLOPT_USERAGENT, options.user_agent.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, append_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  if (options.max_body_bytes != 0) {
    // Refuses an announced length at once instead of after the bytes.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(options.max_body_bytes));
  }
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error_text);

  CURLcode code = curl_easy_perform(curl);
  if (code == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);

  if (sink.overflowed)
    return make_error("body larger than " + std::to_string(options.max_body_bytes) + " bytes");
  if (code != CURLE_OK) return make_error(error_text[0] ? error_text : curl_easy_strerror(code));
  return response;
}

}  // namespace vellumio
