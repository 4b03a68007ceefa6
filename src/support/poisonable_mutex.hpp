// A mutex over one value with a poisoned mark: when an exception leaves the
// critical section, the lock is released and marked poisoned for good. Later
// holders still get the lock and decide themselves what the mark means.
#pragma once

#include <atomic>
#include <exception>
#include <mutex>
#include <utility>

namespace vellumio {

template <class T>
class PoisonableMutex {
 public:
  // Holds the lock for its lifetime. Neither copied nor moved, so a guard
  // cannot outlive the scope that took it.
  class [[nodiscard]] Guard {
   public:
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    ~Guard() {
      // More exceptions in flight than when the lock was taken means one
      // is leaving the critical section right now.
      if (std::uncaught_exceptions() > exceptions_on_entry_) {
        owner_.poisoned_.store(true, std::memory_order_release);
      }
    }

    // Whether the lock was already poisoned when this guard took it.
    bool poisoned() const { return poisoned_on_entry_; }
    T& operator*() { return owner_.value_; }
    T* operator->() { return &owner_.value_; }

   private:
    friend class PoisonableMutex;
    explicit Guard(PoisonableMutex& owner)
        : owner_(owner),
          lock_(owner.mutex_),
          exceptions_on_entry_(std::uncaught_exceptions()),
          poisoned_on_entry_(owner.poisoned_.load(std::memory_order_acquire)) {}

    PoisonableMutex& owner_;
    std::unique_lock<std::mutex> lock_;
    int exceptions_on_entry_;
    bool poisoned_on_entry_;
  };

  PoisonableMutex() = default;
  explicit PoisonableMutex(T value) : value_(std::move(value)) {}
  PoisonableMutex(const PoisonableMutex&) = delete;
  PoisonableMutex& operator=(const PoisonableMutex&) = delete;

  Guard lock() { return Guard(*this); }
  bool is_poisoned() const { return poisoned_.load(std::memory_order_acquire); }

 private:
  std::mutex mutex_;
  std::atomic<bool> poisoned_{false};
  T value_{};
};

}  // namespace vellumio
