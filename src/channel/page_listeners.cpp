#include "channel/page_listeners.hpp"

#include <cstddef>

namespace vellumio {
namespace {

// Far above the events the pages know; a page that listens to ever new names
// cannot make the record grow without end.
constexpr std::size_t kMaxRecorded = 4096;

}  // namespace

void PageListeners::record(const std::string& label, const std::string& event) {
  {
    std::lock_guard lock(mutex_);
    if (heard_.size() >= kMaxRecorded) return;
    if (!heard_.emplace(label, event).second) return;
  }
  changed_.notify_all();
}

bool PageListeners::wait_for(const std::string& label, const std::string& event,
                             std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return heard_.count({label, event}) != 0; });
}

PageListeners& page_listeners(platform::Shell& shell) {
  // manage() keeps the first one when two threads get here together.
  if (auto existing = shell.state().get<PageListeners>()) return *existing;
  shell.state().manage(std::make_shared<PageListeners>());
  return *shell.state().get<PageListeners>();
}

}  // namespace vellumio
