/*
 * Installing stores the report path, the exception describer and the home-page opener's arguments
 * in globals, then registers handle_signal and on_terminate. When one of the signals arrives, the
 * handler writes the report from those globals and then starts the opener. An escaping exception
 * takes the same path: on_terminate stores a reason and aborts, and the SIGABRT runs the handler.
 * The handler works on what installation prepared, so anything new that needs memory must be built
 * in install_crash_handler.
 */
#include "platform/crash/CrashReport.h"

#include "platform/process/OpenUrl.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace platform {
namespace crash {

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr size_t kPathMax = 4096;
constexpr size_t kReasonMax = 512;

// Everything the handler reads, made before any crash.
char g_report_path[kPathMax];
char g_opener_path[kPathMax];
std::vector<char*>* g_opener_argv = nullptr;
char g_reason[kReasonMax];
// Set by the first signal and left set, so a second one that reaches the handler skips the report
// and goes straight to the default action.
std::atomic<bool> g_handling{false};
std::atomic<bool> g_installed{false};
std::string (*g_describe)(std::exception_ptr) = nullptr;

void write_text(int fd, const char* text) {
    size_t left = std::strlen(text);
    while (left > 0) {
        // One write may take only part of the text, so the loop goes on from where it stopped; an
        // interrupted write is retried, another failure drops the rest.
        const ssize_t n = ::write(fd, text, left);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            return;
        }
        text += n;
        left -= size_t(n);
    }
}

// Digits without printf (not async-signal-safe).
void write_number(int fd, unsigned long long value, unsigned base) {
    char digits[32];
    size_t n = 0;
    // The lowest digit comes first, so 139 in base 10 is stored as 9, 3, 1 and copied out
    // backwards. The loop runs once even for 0, which gives "0x0" in base 16.
    do {
        const unsigned d = unsigned(value % base);
        digits[n++] = char(d < 10 ? '0' + d : 'a' + d - 10);
        value /= base;
    } while (value && n < sizeof digits);
    char out[36];
    size_t k = 0;
    if (base == 16) {
        out[k++] = '0';
        out[k++] = 'x';
    }
    while (n) out[k++] = digits[--n];
    out[k] = '\0';
    write_text(fd, out);
}

const char* signal_name(int sig) {
    switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
    }
}

int open_report() {
    // O_TRUNC drops the earlier report, and O_NOFOLLOW makes the open fail when the last part of
    // the path is a symbolic link.
    int fd = ::open(g_report_path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0 && errno == EACCES) {
        // A read-only report of an earlier crash is replaced.
        ::chmod(g_report_path, 0644);
        fd = ::open(g_report_path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    }
    return fd;
}

void write_report(int sig, const siginfo_t* info) {
    const int fd = open_report();
    if (fd < 0) return;
    write_text(fd, "crash report\nsignal: ");
    write_number(fd, unsigned(sig), 10);
    write_text(fd, " (");
    write_text(fd, signal_name(sig));
    write_text(fd, ")\naddress: ");
    write_number(fd, info ? reinterpret_cast<unsigned long long>(info->si_addr) : 0ull, 16);
    write_text(fd, "\nprocess: ");
    write_number(fd, unsigned(::getpid()), 10);
    write_text(fd, "\nthread: ");
    write_number(fd, static_cast<unsigned long long>(::syscall(SYS_gettid)), 10);
    write_text(fd, "\n");
    if (g_reason[0]) {
        write_text(fd, "reason: ");
        write_text(fd, g_reason);
        write_text(fd, "\n");
    }
    write_text(fd, "backtrace:\n");
    void* frames[128];
    // At most 128 frames are kept; backtrace_symbols_fd writes straight to the descriptor, where
    // backtrace_symbols would call malloc.
    const int count = ::backtrace(frames, 128);
    ::backtrace_symbols_fd(frames, count, fd);
    ::close(fd);
}

void open_homepage() {
    if (!g_opener_argv) return;
    // _Fork runs no fork handlers, so the child does not touch locks the
    // crashed thread may hold; it only replaces itself.
    const pid_t pid = ::_Fork();
    if (pid == 0) {
        ::execve(g_opener_path, g_opener_argv->data(), environ);
        ::_exit(127);
    }
}

void handle_signal(int sig, siginfo_t* info, void*) {
    if (!g_handling.exchange(true)) {
        write_report(sig, info);
        open_homepage();
    }
    // The default action ends the process as the signal would have.
    struct sigaction action{};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(sig, &action, nullptr);
    // A positive si_code marks a signal the kernel raised for a fault. One sent by kill or raise
    // has no instruction to repeat, so it is raised again below; being blocked here, it takes
    // effect when the handler returns.
    if (sig != SIGABRT && info && info->si_code > 0) {
        // A fault raised by the instruction repeats on return.
        return;
    }
    ::raise(sig);
}

void on_terminate() {
    if (!g_reason[0]) {
        // Stored first as a fallback: it stays when the exception is of another kind and no
        // describer was given.
        note_crash_reason("uncaught exception");
        if (std::exception_ptr current = std::current_exception()) {
            try {
                std::rethrow_exception(current);
            } catch (const std::exception& e) {
                note_crash_reason(e.what());
            } catch (...) {
                if (g_describe) note_crash_reason(g_describe(current).c_str());
            }
        }
    }
    std::abort();
}

void copy_bounded(char* target, size_t capacity, const char* text) {
    size_t n = std::strlen(text);
    // Longer text is cut to leave room for the null: at capacity 512, a text of 600 bytes keeps
    // its first 511.
    if (n >= capacity) n = capacity - 1;
    std::memcpy(target, text, n);
    target[n] = '\0';
}

} // namespace

void note_crash_reason(const char* text) { copy_bounded(g_reason, kReasonMax, text ? text : ""); }

void install_crash_handler(const CrashOptions& options) {
    copy_bounded(g_report_path, kPathMax, options.report_file.c_str());
    g_opener_argv = nullptr;
    g_describe = options.describe_exception;
    if (platform::process::is_web_url(options.homepage_url)) {
        const std::string opener = platform::process::find_on_path("xdg-open");
        if (!opener.empty() && opener.size() < kPathMax) {
            copy_bounded(g_opener_path, kPathMax, opener.c_str());
            // Kept for the life of the process: the handler may run at any time.
            static std::vector<char*> argv;
            static std::string name = "xdg-open";
            static std::string url;
            url = options.homepage_url;
            // The vector holds pointers into name and url, so it is built after url has its new
            // text, as the assignment may move the buffer.
            argv = {name.data(), url.data(), nullptr};
            g_opener_argv = &argv;
        }
    }
    // The first call loads the unwinder; later calls in the handler allocate nothing.
    void* warm[4];
    ::backtrace(warm, 4);

    // Later calls renew the paths and the describer, but the stack, the signal actions and the
    // terminate handler are set only once.
    if (!g_installed.exchange(true)) {
        // An alternate stack, so that a stack overflow can still be reported.
        static std::vector<char> stack(size_t(SIGSTKSZ) * 4 + 65536);
        stack_t alternate{};
        alternate.ss_sp = stack.data();
        alternate.ss_size = stack.size();
        ::sigaltstack(&alternate, nullptr);
        for (int sig : kSignals) {
            struct sigaction action{};
            action.sa_sigaction = &handle_signal;
            action.sa_flags = SA_SIGINFO | SA_ONSTACK;
            sigemptyset(&action.sa_mask);
            ::sigaction(sig, &action, nullptr);
        }
        std::set_terminate(&on_terminate);
    }
}

} // namespace crash
} // namespace platform
