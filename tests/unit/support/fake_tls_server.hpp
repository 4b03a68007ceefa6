// A small HTTPS server on 127.0.0.1 for tests: a fresh self-signed
// certificate for 127.0.0.1 (written to a PEM file a client may be told to
// trust), one connection at a time, every request path recorded, each answer
// chosen by a handler.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/fake_http_server.hpp"

namespace vellumio::test_support {

class FakeTlsServer {
 public:
  using Handler = std::function<FakeResponse(const std::string& path)>;

  FakeTlsServer();
  ~FakeTlsServer();
  FakeTlsServer(const FakeTlsServer&) = delete;
  FakeTlsServer& operator=(const FakeTlsServer&) = delete;

  std::string base_url() const;  // "https://127.0.0.1:<port>"
  const std::filesystem::path& certificate_file() const { return certificate_file_; }

  void set_handler(Handler handler);
  // Paths of the requests that arrived over a completed handshake.
  std::vector<std::string> paths() const;

 private:
  void serve();

  int listen_fd_ = -1;
  std::uint16_t port_ = 0;
  std::filesystem::path folder_;
  std::filesystem::path certificate_file_;
  void* context_ = nullptr;  // SSL_CTX

  mutable std::mutex mutex_;
  Handler handler_;
  std::vector<std::string> paths_;
  std::thread thread_;
};

}  // namespace vellumio::test_support
