// The native error-reporting client: a small client of the service's HTTP
// envelope endpoint. Events are queued and sent by one background thread that
// the program never waits for, except for the bounded flush before the
// process ends.
//
// Proxies and certificate checks come from the environment when `start` runs:
// HTTP proxy HTTP_PROXY else http_proxy; HTTPS proxy HTTPS_PROXY else
// https_proxy else the HTTP proxy; SSL_VERIFY exactly "false" turns the checks
// off. Nothing else (no_proxy, all_proxy) applies to reports.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace vellumio::error_reporting {

struct Options {
  std::string dsn;
  std::string release;
  std::string environment;
  // Off in sanitizer builds: the sanitizers handle fatal signals themselves
  // and write their own report, which our handlers would replace.
  bool crash_handlers = true;
};

// Installs the client and, unless turned off, the crash handlers (fatal
// signals, std::terminate).
// Answers false when the DSN cannot be parsed; nothing is installed then.
// Meant to be called once per process; a second call replaces the client.
// Crash reports from signal handlers are best effort (see
// error_reporting/crash_handlers.hpp).
bool start(const Options& options);

// Queues an error event with this message. Any thread; never blocks on I/O.
// Without a started client it does nothing.
void capture_error(std::string_view message);

// Waits at most `timeout` for queued events to be sent. Any thread. Answers
// whether the queue drained (true when there is no client).
bool flush(std::chrono::milliseconds timeout);

// Gives the calling thread its own signal stack, so that a stack overflow on
// that thread is reported too; `start` does this for its caller. Any thread.
void use_signal_stack_on_this_thread();

}  // namespace vellumio::error_reporting

namespace vellumio {

// A fatal stop: writes `message` and a line end to standard error, reports it
// as a fatal event, flushes for a bounded time and ends the process
// abnormally (SIGABRT).
[[noreturn]] void fatal_stop(std::string_view message);

// The normal end: bounded flush of pending reports, then _exit(code).
[[noreturn]] void exit_process(int code);

}  // namespace vellumio
