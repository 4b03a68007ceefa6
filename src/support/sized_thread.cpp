// A joined pthread with an explicit stack size.
#include "support/sized_thread.hpp"

#include <pthread.h>
#include <cstring>
#include <exception>

namespace vellumio {
namespace {

struct ThreadJob {
  const std::function<void()>* work;
  SizedThreadOutcome outcome;
};

void* thread_main(void* raw) {
  auto* job = static_cast<ThreadJob*>(raw);
  // Nothing may escape a pthread's start routine.
  try {
    (*job->work)();
  } catch (const std::exception& e) {
    job->outcome = {SizedThreadOutcome::Kind::Threw, e.what()};
  } catch (...) {
    job->outcome = {SizedThreadOutcome::Kind::Threw, "unknown exception"};
  }
  return nullptr;
}

SizedThreadOutcome not_started(int code) {
  return {SizedThreadOutcome::Kind::NotStarted, std::strerror(code)};
}

}  // namespace

SizedThreadOutcome run_on_sized_thread(std::size_t stack_bytes, const std::function<void()>& work) {
  pthread_attr_t attr;
  if (int rc = pthread_attr_init(&attr); rc != 0) return not_started(rc);
  if (int rc = pthread_attr_setstacksize(&attr, stack_bytes); rc != 0) {
    pthread_attr_destroy(&attr);
    return not_started(rc);
  }
  ThreadJob job{&work, {}};
  pthread_t thread;
  int rc = pthread_create(&thread, &attr, &thread_main, &job);
  pthread_attr_destroy(&attr);
  if (rc != 0) return not_started(rc);
  pthread_join(thread, nullptr);
  return job.outcome;
}

}  // namespace vellumio
