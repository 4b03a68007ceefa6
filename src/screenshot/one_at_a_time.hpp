// Turns for work that must not overlap, without a thread waiting for its
// turn: a caller that finds the turn taken leaves its start behind, and the
// holder hands the turn to the oldest such start when it leaves.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <optional>

namespace vellumio::screenshot {

// Any thread.
class OneAtATime {
 public:
  using Start = std::function<void()>;

  // True: the caller holds the turn now and runs `start` itself. False:
  // `start` waits behind the others and the holder will hand it the turn.
  bool enter(Start start);

  // Ends the current turn. Answers the next waiting start, which now holds
  // the turn and must be run by the caller; none when nothing waits.
  std::optional<Start> leave();

 private:
  std::mutex mutex_;
  bool held_ = false;
  std::deque<Start> waiting_;
};

}  // namespace vellumio::screenshot
