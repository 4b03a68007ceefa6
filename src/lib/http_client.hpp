// The program's one HTTP client (libcurl, OpenSSL TLS). Built once by the
// set-up hook and shared; safe to use from several threads (one easy handle
// per request).
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "platform/result.hpp"

namespace vellumio {

struct HttpResponse {
  long status = 0;
  std::string body;
};

struct HttpRequestOptions {
  std::chrono::milliseconds timeout{10000};  // total time per request
};

class HttpClient {
 public:
  // Default options: Accept "*/*", redirects followed (at most 10), bodies read whole.
  static Result<std::shared_ptr<HttpClient>> create();

  Result<HttpResponse> get(const std::string& url, const HttpRequestOptions& options = {}) const;

 private:
  HttpClient() = default;
};

}  // namespace vellumio
