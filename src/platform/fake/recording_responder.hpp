// A Responder that records its answers, and a PageCall maker for tests.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/shell.hpp"

namespace vellumio::platform::fake {

// Any thread. The first answer is kept; every answer is counted, so a test
// can tell that a call was answered exactly once.
class RecordingResponder : public Responder {
 public:
  void resolve(std::string value_json) override;
  void reject(std::string error_text) override;

  bool answered() const;
  int answer_count() const;
  std::optional<std::string> value() const;  // the resolved JSON text
  std::optional<std::string> error() const;  // the rejection text

 private:
  mutable std::mutex mutex_;
  int count_ = 0;
  std::optional<std::string> value_;
  std::optional<std::string> error_;
};

struct RecordedCall {
  PageCall call;
  std::shared_ptr<RecordingResponder> responder;
};

inline constexpr char kOverlayPageUri[] = "vellumio://localhost/app.html";

RecordedCall make_page_call(std::string name, std::string args_json = "{}",
                            std::string label = "main", std::string page_uri = kOverlayPageUri);

}  // namespace vellumio::platform::fake
