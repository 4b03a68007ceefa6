// Recording and failure matching of the fake platform.
#include "platform/fake/call_log.hpp"

#include <algorithm>

namespace vellumio::platform::fake {
namespace {

bool rule_matches(std::string_view rule, std::string_view entry) {
  return entry == rule ||
         (entry.size() > rule.size() && entry.starts_with(rule) && entry[rule.size()] == ' ');
}

}  // namespace

Status CallLog::record(std::string entry) {
  std::lock_guard lock(mutex_);
  const std::pair<std::string, std::string>* match = nullptr;
  for (const auto& failure : failures_) {
    if (rule_matches(failure.first, entry) &&
        (!match || failure.first.size() > match->first.size())) {
      match = &failure;
    }
  }
  entries_.push_back(std::move(entry));
  if (match) return make_error(match->second);
  return {};
}

void CallLog::fail(std::string rule, std::string text) {
  std::lock_guard lock(mutex_);
  for (auto& failure : failures_) {
    if (failure.first == rule) {
      failure.second = std::move(text);
      return;
    }
  }
  failures_.emplace_back(std::move(rule), std::move(text));
}

void CallLog::clear_failure(const std::string& rule) {
  std::lock_guard lock(mutex_);
  std::erase_if(failures_, [&](const auto& failure) { return failure.first == rule; });
}

std::vector<std::string> CallLog::entries() const {
  std::lock_guard lock(mutex_);
  return entries_;
}

bool CallLog::contains(std::string_view entry) const {
  std::lock_guard lock(mutex_);
  return std::find(entries_.begin(), entries_.end(), entry) != entries_.end();
}

void CallLog::clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

}  // namespace vellumio::platform::fake
