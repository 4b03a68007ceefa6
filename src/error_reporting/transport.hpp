// Sending envelopes: one background sender thread with a bounded queue, and
// a synchronous send for the crash path.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace vellumio::error_reporting {

struct Endpoint {
  std::string url;                   // the envelope endpoint
  std::string auth_header;           // X-Sentry-Auth value
  std::string dsn;                   // repeated in each envelope header
  std::optional<std::string> proxy;  // none: connect directly
  bool verify_tls = true;
};

struct SendOutcome {
  bool delivered = false;               // a 2xx answer
  long status = 0;                      // 0 when no answer arrived
  std::string error;                    // libcurl's text when the transfer failed
  std::chrono::seconds retry_after{0};  // set on 429
};

// One POST of `body` to the endpoint, on the calling thread, with a fresh easy
// handle. Only the endpoint's proxy applies: libcurl's own reading of proxy
// variables (http_proxy, https_proxy, all_proxy, no_proxy) is switched off.
// When `abort` becomes true the transfer stops at the next progress check.
SendOutcome post_envelope(const Endpoint& endpoint, const std::string& body,
                          std::chrono::milliseconds connect_timeout,
                          std::chrono::milliseconds total_timeout,
                          const std::atomic<bool>* abort = nullptr);

// Seconds to hold back after a 429; the service's Retry-After, else 60.
std::chrono::seconds parse_retry_after(std::string_view header_value);

struct TransportConfig {
  Endpoint endpoint;
  std::chrono::milliseconds connect_timeout{5000};
  std::chrono::milliseconds request_timeout{10000};
  std::size_t queue_capacity = 64;
};

struct QueuedEvent {
  std::string event_id;
  std::string payload;  // event JSON; wrapped in an envelope when sent
};

class Transport {
 public:
  explicit Transport(TransportConfig config);
  // Aborts a request in flight and drops what is queued.
  ~Transport();
  Transport(const Transport&) = delete;
  Transport& operator=(const Transport&) = delete;

  // Never blocks on I/O. When the queue is full the oldest event is dropped:
  // the newest reports say most about the state the program ended in.
  void enqueue(QueuedEvent event);

  // Waits until the queue is empty and nothing is in flight, or `timeout`
  // passes. Answers whether everything was handed over.
  bool flush(std::chrono::milliseconds timeout);

  // Sends one event now on the calling thread, skipping the queue; for the
  // crash path, where the sender thread may never get another turn.
  bool send_now(const QueuedEvent& event, std::chrono::milliseconds timeout);

  // Tells the sender to end without waiting for it; the object must then
  // outlive the thread (used when a client is replaced).
  void detach_sender();

  const TransportConfig& config() const { return config_; }
  std::size_t dropped() const { return dropped_.load(); }

 private:
  void run();
  bool held_back() const;
  void note_outcome(const SendOutcome& outcome);

  TransportConfig config_;
  std::mutex mutex_;
  std::condition_variable work_cv_;
  std::condition_variable idle_cv_;
  std::deque<QueuedEvent> queue_;
  bool in_flight_ = false;
  bool stopping_ = false;
  std::atomic<bool> abort_{false};
  std::atomic<std::size_t> dropped_{0};
  std::atomic<long long> held_until_ms_{0};  // steady clock; 429 back-off
  std::thread sender_;
};

}  // namespace vellumio::error_reporting
