#pragma once

#include <exception>
#include <string>

namespace platform {
namespace crash {

// Writes a plain-text crash report ("minidump.dmp" in the current folder:
// signal, faulting address, thread, backtrace) when the process receives
// SIGSEGV, SIGBUS, SIGFPE, SIGILL or SIGABRT on any thread, or when an
// exception escapes (std::terminate); then opens the home-page shortcut when
// one was given, and lets the signal end the process as it would have.
// Everything done at crash time is async-signal-safe: what needs memory or
// file look-ups (the opener's path, its argument vector) is prepared here.
struct CrashOptions {
    std::string report_file = "minidump.dmp";
    // A web address to open after the report; empty opens nothing.
    std::string homepage_url;
    // Turns an escaping exception of the program's own kinds into the report's
    // reason line; std::exception is described without it.
    std::string (*describe_exception)(std::exception_ptr) = nullptr;
};

void install_crash_handler(const CrashOptions& options);

// Gives the report a line about the exception that is ending the process.
// Called by the terminate handler; keeps at most a few hundred bytes.
void note_crash_reason(const char* text);

} // namespace crash
} // namespace platform
