// Turns without waiting threads.
#include "screenshot/one_at_a_time.hpp"

#include <utility>

namespace vellumio::screenshot {

bool OneAtATime::enter(Start start) {
  std::lock_guard lock(mutex_);
  if (!held_) {
    held_ = true;
    return true;
  }
  waiting_.push_back(std::move(start));
  return false;
}

std::optional<OneAtATime::Start> OneAtATime::leave() {
  std::lock_guard lock(mutex_);
  if (waiting_.empty()) {
    held_ = false;
    return std::nullopt;
  }
  Start next = std::move(waiting_.front());
  waiting_.pop_front();
  return next;
}

}  // namespace vellumio::screenshot
