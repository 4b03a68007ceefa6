// The native error-reporting client: a small client of the service's HTTP
// envelope endpoint. Events are queued and sent by one background thread that
// the program never waits for, except for the bounded flush before the
// process ends.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace vellumio::error_reporting {

struct Options {
  std::string dsn;
  std::string release;
  std::string environment;
};

// Installs the client and the crash handlers (fatal signals, std::terminate).
// Answers false when the DSN cannot be parsed; nothing is installed then.
bool start(const Options& options);

// Queues an error event with this message. Any thread; never blocks on I/O.
void capture_error(std::string_view message);

// Waits at most `timeout` for queued events to be sent. Any thread.
bool flush(std::chrono::milliseconds timeout);

}  // namespace vellumio::error_reporting

namespace vellumio {

// A fatal stop: writes `message` and a line end to standard error, reports it
// as a fatal event, flushes for a bounded time and ends the process
// abnormally (SIGABRT).
[[noreturn]] void fatal_stop(std::string_view message);

// The normal end: bounded flush of pending reports, then _exit(code).
[[noreturn]] void exit_process(int code);

}  // namespace vellumio
