// A small HTTP/1.1 server on 127.0.0.1 for tests: an ephemeral port, its own
// threads, every request recorded, answers chosen by the test. One request
// per connection (answers carry "Connection: close").
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace vellumio::test_support {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct RecordedRequest {
  std::string method;
  std::string target;  // as sent: "/a?b", or an absolute URL when we act as a proxy
  std::string path;    // target without scheme, authority and query
  HeaderList headers;  // in arrival order, names as sent
  std::string body;    // decoded when chunked

  // Case-insensitive; none when absent.
  std::optional<std::string> header(std::string_view name) const;
};

struct FakeResponse {
  int status = 200;
  std::string body;
  HeaderList headers;  // extra headers, e.g. {"Location", "/next"}
  // No Content-Length: the body ends when the connection closes.
  bool omit_length = false;
  // Sends the headers and the first half of the body, then nothing more
  // until the server stops: a body that never finishes arriving.
  bool stall_body = false;
  // Nonzero: the body is sent one byte at a time, this long apart, until it
  // is all sent, the client hangs up or the server stops.
  std::chrono::milliseconds trickle{0};
};

class FakeHttpServer {
 public:
  using Handler = std::function<FakeResponse(const RecordedRequest&)>;

  enum class Loopback { V4, V6 };

  // Answers 200 with an empty body until told otherwise. Listens on
  // 127.0.0.1, or on ::1 for Loopback::V6.
  explicit FakeHttpServer(Loopback loopback = Loopback::V4);
  // Stops accepting, drops held answers and joins every thread.
  ~FakeHttpServer();
  FakeHttpServer(const FakeHttpServer&) = delete;
  FakeHttpServer& operator=(const FakeHttpServer&) = delete;

  std::uint16_t port() const { return port_; }
  std::string base_url() const;  // "http://127.0.0.1:<port>" or "http://[::1]:<port>"
  std::string url(std::string_view path) const;  // base_url() + path

  void set_response(FakeResponse response);  // the same answer for every request
  void set_handler(Handler handler);         // runs on a connection thread

  // While held, requests are still read and recorded but no answer is sent;
  // a server that is never released never answers.
  void hold_responses();
  void release_responses();

  std::vector<RecordedRequest> requests() const;
  std::size_t request_count() const;
  // Waits until at least `count` requests were recorded; false on time-out.
  bool wait_for_requests(std::size_t count, std::chrono::milliseconds timeout) const;

 private:
  void accept_loop();
  void serve(int fd);
  bool wait_readable(int fd) const;

  Loopback loopback_;
  int listen_fd_ = -1;
  int wake_fd_ = -1;  // eventfd, readable once stopping
  std::uint16_t port_ = 0;

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  Handler handler_;
  bool held_ = false;
  bool stopping_ = false;
  std::vector<RecordedRequest> requests_;
  std::vector<std::thread> connections_;
  std::thread acceptor_;
};

// Sets or unsets environment variables for one scope and restores them after.
// Tests talking to this server use it to clear the proxy variables, which
// would otherwise route 127.0.0.1 traffic elsewhere.
class ScopedEnv {
 public:
  ScopedEnv() = default;
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

  ScopedEnv& set(const std::string& name, const std::string& value);
  ScopedEnv& unset(const std::string& name);
  // Every variable libcurl or our own code reads for proxies.
  ScopedEnv& clear_proxies();

 private:
  void remember(const std::string& name);
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace vellumio::test_support
