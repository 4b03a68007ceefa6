// Reporting the ends nobody planned: fatal signals and std::terminate.
//
// Signal handling here is best effort and deliberately NOT async-signal-safe:
// the handler builds a JSON event and sends it with libcurl, which allocates
// and may take locks. If the crash left such a lock held, the handler could
// block; a watchdog alarm then ends the process, so a crash never turns into
// a hang. After the attempt the default action is restored and the signal
// raised again, so the process still dies of (and dumps core for) it.
#pragma once

#include <csignal>
#include <string>
#include <string_view>

#include "error_reporting/event.hpp"

namespace vellumio::error_reporting {

// The signals reported as crashes.
inline constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

std::string_view signal_name(int signal);         // "SIGSEGV"
std::string_view signal_description(int signal);  // "Segmentation fault"

// Pure descriptions of each kind of event.
EventInfo error_event(std::string_view message);
EventInfo fatal_stop_event(std::string_view message);
EventInfo signal_event(int signal, const void* fault_address);  // address may be null
EventInfo terminate_event(std::string_view exception_type, std::string_view what);

// Only one thread reports a fatal end, once. The first caller owns it; the
// same thread coming back (SIGABRT from its own abort(), a crash inside the
// handler) is recursive and must not report again; another thread waits for
// the owner to end the process.
enum class FatalRole { kFirst, kRecursive, kOtherThread };
FatalRole claim_fatal_end();
// Bounded: if the owner never gets there, the caller ends the process itself.
void await_fatal_end_elsewhere();

// Called inside the signal handler by the thread that owns the fatal end.
using SignalReporter = void (*)(int signal, const void* fault_address);
// Called by std::terminate's handler when it owns the fatal end; the
// handler calls abort() when it returns.
using TerminateReporter = void (*)(std::string_view exception_type, std::string_view what);

// Installs the signal handlers (on an alternate stack) and the terminate
// handler, once per process; later calls only replace the reporters.
void install_crash_handlers(SignalReporter on_signal, TerminateReporter on_terminate);

// Signals run on a per-thread alternate stack so that a stack overflow can
// still be reported. install_crash_handlers gives the calling thread one;
// long-lived threads that want the same call this once.
void install_signal_stack_for_this_thread();

}  // namespace vellumio::error_reporting
