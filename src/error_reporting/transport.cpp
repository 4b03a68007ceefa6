#include "error_reporting/transport.hpp"

#include <curl/curl.h>

#include <cctype>
#include <charconv>

#include "app_identity.hpp"
#include "error_reporting/event.hpp"
#include "http/http_client.hpp"

namespace vellumio::error_reporting {
namespace {

using Clock = std::chrono::steady_clock;

long long steady_now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch())
      .count();
}

size_t discard_body(char*, size_t size, size_t count, void*) { return size * count; }

size_t capture_retry_after(char* data, size_t size, size_t count, void* user) {
  std::string_view line(data, size * count);
  constexpr std::string_view kName = "retry-after:";
  if (line.size() > kName.size()) {
    bool match = true;
    for (size_t i = 0; i < kName.size(); ++i) {
      if (std::tolower(static_cast<unsigned char>(line[i])) != kName[i]) {
        match = false;
        break;
      }
    }
    if (match) *static_cast<std::string*>(user) = std::string(line.substr(kName.size()));
  }
  return size * count;
}

int check_abort(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* abort = static_cast<const std::atomic<bool>*>(user);
  return abort && abort->load() ? 1 : 0;
}

}  // namespace

std::chrono::seconds parse_retry_after(std::string_view value) {
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back())))
    value.remove_suffix(1);
  long long seconds = 0;
  auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seconds);
  // An HTTP date or anything else unreadable gets the service's usual default.
  if (ec != std::errc() || end != value.data() + value.size() || seconds < 0)
    return std::chrono::seconds(60);
  return std::chrono::seconds(seconds);
}

SendOutcome post_envelope(const Endpoint& endpoint, const std::string& body,
                          std::chrono::milliseconds connect_timeout,
                          std::chrono::milliseconds total_timeout, const std::atomic<bool>* abort) {
  SendOutcome outcome;
  if (auto init = ensure_curl_initialized(); !init) {
    outcome.error = init.error();
    return outcome;
  }
  CURL* curl = curl_easy_init();
  if (!curl) {
    outcome.error = "curl_easy_init failed";
    return outcome;
  }
  std::string auth = "X-Sentry-Auth: " + endpoint.auth_header;
  curl_slist* headers = nullptr;
  headers = curl_slist_append(headers, "Content-Type: application/x-sentry-envelope");
  headers = curl_slist_append(headers, auth.c_str());
  headers = curl_slist_append(headers, "Expect:");  // no 100-continue round trip
  std::string user_agent = std::string("vellumio-native/") + identity::kVersion;
  std::string retry_after;
  char error_text[CURL_ERROR_SIZE] = {};

  curl_easy_setopt(curl, CURLOPT_URL, endpoint.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, user_agent.c_str());
  curl_easy_setopt(curl, CURLOPT_POST, 1L);
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connect_timeout.count()));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(total_timeout.count()));
  // An explicit proxy value (even "") stops libcurl from reading
  // http_proxy/https_proxy/all_proxy itself, and an explicit empty no-proxy
  // list stops it from applying no_proxy/NO_PROXY: our rule is the only one.
  curl_easy_setopt(curl, CURLOPT_PROXY, endpoint.proxy ? endpoint.proxy->c_str() : "");
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "");
  long verify = endpoint.verify_tls ? 1L : 0L;
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, verify);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, endpoint.verify_tls ? 2L : 0L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard_body);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, capture_retry_after);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &retry_after);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error_text);
  if (abort) {
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, check_abort);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, abort);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  }

  CURLcode code = curl_easy_perform(curl);
  if (code == CURLE_OK) {
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &outcome.status);
    outcome.delivered = outcome.status >= 200 && outcome.status <= 299;
    if (outcome.status == 429) outcome.retry_after = parse_retry_after(retry_after);
  } else {
    outcome.error = error_text[0] ? error_text : curl_easy_strerror(code);
  }
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return outcome;
}

Transport::Transport(TransportConfig config) : config_(std::move(config)) {
  if (config_.queue_capacity == 0) config_.queue_capacity = 1;
  sender_ = std::thread([this] { run(); });
}

Transport::~Transport() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  abort_ = true;
  work_cv_.notify_all();
  if (sender_.joinable()) sender_.join();
}

void Transport::detach_sender() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  abort_ = true;
  work_cv_.notify_all();
  idle_cv_.notify_all();
  if (sender_.joinable()) sender_.detach();
}

void Transport::enqueue(QueuedEvent event) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) {
      ++dropped_;
      return;
    }
    if (queue_.size() >= config_.queue_capacity) {
      queue_.pop_front();
      ++dropped_;
    }
    queue_.push_back(std::move(event));
  }
  work_cv_.notify_one();
}

bool Transport::flush(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return idle_cv_.wait_for(lock, timeout, [this] { return queue_.empty() && !in_flight_; });
}

bool Transport::held_back() const { return steady_now_ms() < held_until_ms_.load(); }

void Transport::note_outcome(const SendOutcome& outcome) {
  if (outcome.status == 429) {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(outcome.retry_after).count();
    held_until_ms_ = steady_now_ms() + ms;
  }
}

bool Transport::send_now(const QueuedEvent& event, std::chrono::milliseconds timeout) {
  if (held_back()) return false;
  std::string body = build_envelope(event.event_id, event.payload, config_.endpoint.dsn,
                                    std::chrono::system_clock::now());
  auto connect = std::min(timeout, config_.connect_timeout);
  SendOutcome outcome = post_envelope(config_.endpoint, body, connect, timeout);
  note_outcome(outcome);
  return outcome.delivered;
}

void Transport::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    work_cv_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (stopping_) break;
    QueuedEvent event = std::move(queue_.front());
    queue_.pop_front();
    in_flight_ = true;
    lock.unlock();

    if (held_back()) {
      ++dropped_;  // the service asked us to stop for a while
    } else {
      // sent_at is stamped here, as close to the transmission as we can.
      std::string body = build_envelope(event.event_id, event.payload, config_.endpoint.dsn,
                                        std::chrono::system_clock::now());
      SendOutcome outcome = post_envelope(config_.endpoint, body, config_.connect_timeout,
                                          config_.request_timeout, &abort_);
      note_outcome(outcome);
    }

    lock.lock();
    in_flight_ = false;
    if (queue_.empty()) idle_cv_.notify_all();
  }
  in_flight_ = false;
  idle_cv_.notify_all();
}

}  // namespace vellumio::error_reporting
