// Which pages have asked to hear which events, as the pages' listen calls
// tell it. A sender whose event would be lost on a page that is still
// loading can wait, for a bounded time, until the page listens.
//
// Not for: delivering events (events.hpp) or the page's own callbacks, which
// the injected script keeps.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "platform/shell.hpp"

namespace vellumio {

class PageListeners {
 public:
  // Any thread. A page of `label` listens for `event` (kept until the end of
  // the process: a page that reloads listens again anyway). Past a few
  // thousand pairs, new ones are not recorded.
  void record(const std::string& label, const std::string& event);
  // Any thread but the main one (whose calls would record it). True once a
  // page of `label` has listened for `event`; false when `timeout` passed.
  bool wait_for(const std::string& label, const std::string& event,
                std::chrono::milliseconds timeout);

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::set<std::pair<std::string, std::string>> heard_;
};

// The shell's one record, made on first use. Any thread.
PageListeners& page_listeners(platform::Shell& shell);

}  // namespace vellumio
