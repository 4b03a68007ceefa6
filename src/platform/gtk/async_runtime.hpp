// The async runtime: a small pool of worker threads with timers.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <queue>
#include <thread>
#include <vector>

namespace vellumio::platform::gtk {

class AsyncRuntime {
 public:
  explicit AsyncRuntime(unsigned workers);
  // Stops taking work, drops timers that are not due, waits for running tasks.
  ~AsyncRuntime();
  AsyncRuntime(const AsyncRuntime&) = delete;
  AsyncRuntime& operator=(const AsyncRuntime&) = delete;

  void spawn(std::function<void()> work);
  void spawn_after(std::chrono::milliseconds delay, std::function<void()> work);

 private:
  using Clock = std::chrono::steady_clock;
  struct Timer {
    Clock::time_point due;
    std::uint64_t order;  // equal due times run in the order they were asked for
    std::function<void()> work;
    bool operator>(const Timer& other) const {
      return due != other.due ? due > other.due : order > other.order;
    }
  };

  void work_loop();

  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::deque<std::function<void()>> ready_;
  std::priority_queue<Timer, std::vector<Timer>, std::greater<>> timers_;
  std::uint64_t next_order_ = 0;
  std::vector<std::thread> threads_;
};

}  // namespace vellumio::platform::gtk
