// Recording responder and page-call maker.
#include "platform/fake/recording_responder.hpp"

#include <utility>

namespace vellumio::platform::fake {

void RecordingResponder::resolve(std::string value_json) {
  std::lock_guard lock(mutex_);
  if (count_++ == 0) value_ = std::move(value_json);
}

void RecordingResponder::reject(std::string error_text) {
  std::lock_guard lock(mutex_);
  if (count_++ == 0) error_ = std::move(error_text);
}

bool RecordingResponder::answered() const {
  std::lock_guard lock(mutex_);
  return count_ > 0;
}

int RecordingResponder::answer_count() const {
  std::lock_guard lock(mutex_);
  return count_;
}

std::optional<std::string> RecordingResponder::value() const {
  std::lock_guard lock(mutex_);
  return value_;
}

std::optional<std::string> RecordingResponder::error() const {
  std::lock_guard lock(mutex_);
  return error_;
}

RecordedCall make_page_call(std::string name, std::string args_json, std::string label,
                            std::string page_uri) {
  auto responder = std::make_shared<RecordingResponder>();
  PageCall call{std::move(label), std::move(page_uri), std::move(name), std::move(args_json),
                responder};
  return {std::move(call), std::move(responder)};
}

}  // namespace vellumio::platform::fake
