/*
 * Opens web addresses, given directly or read from a shortcut file, with the desktop's opener.
 * open_shortcut reads the address and passes it to open_web_url, which checks it again, looks the
 * opener up on PATH and spawns it with this process's environment. Both ways go through
 * is_web_url, so other schemes, spaces and control characters never reach the opener's arguments.
 */
#include "platform/process/OpenUrl.h"

#include <cstdlib>
#include <fstream>
#include <spawn.h>
#include <unistd.h>

extern char** environ;

namespace platform {
namespace process {

namespace {

bool starts_with_no_case(const std::string& text, const std::string& prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

std::string trim(const std::string& text) {
    // The carriage return matters at the end: the file is read as binary, so CRLF lines keep it,
    // and is_web_url would refuse the address for it.
    size_t begin = 0, end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r')) --end;
    return text.substr(begin, end - begin);
}

} // namespace

bool is_web_url(const std::string& url) {
    size_t host;
    if (starts_with_no_case(url, "http://")) {
        host = 7;
    } else if (starts_with_no_case(url, "https://")) {
        host = 8;
    } else {
        return false;
    }
    if (url.size() <= host) return false;
    // Unsigned, so that UTF-8 bytes from 0x80 up do not turn negative and count as control
    // characters.
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7F) return false;
    }
    return true;
}

std::string read_shortcut_url(const std::string& shortcut_path) {
    std::ifstream in(shortcut_path, std::ios::binary);
    if (!in) return std::string();
    std::string line;
    // A shortcut file is a few short lines; anything longer is not one.
    for (int count = 0; count < 256 && std::getline(in, line); ++count) {
        const size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        std::string key = trim(line.substr(0, equals));
        if (key.size() == 3 && starts_with_no_case(key, "url")) {
            const std::string url = trim(line.substr(equals + 1));
            // The first "url" key decides: when its address is refused, later lines are not tried.
            return is_web_url(url) ? url : std::string();
        }
    }
    return std::string();
}

std::string find_on_path(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (!path || program.empty() || program.find('/') != std::string::npos) return std::string();
    std::string folders = path;
    size_t start = 0;
    // The equal case handles an empty last entry: for "/bin:" start becomes 5, the length, and the
    // next step to 6 ends the loop.
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        const std::string folder = folders.substr(start, end - start);
        // Only absolute folders: a relative entry would depend on the current folder.
        if (!folder.empty() && folder[0] == '/') {
            const std::string candidate = folder + "/" + program;
            if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        start = end + 1;
    }
    return std::string();
}

bool open_web_url(const std::string& url) {
    if (!is_web_url(url)) return false;
    const std::string opener = find_on_path("xdg-open");
    if (opener.empty()) return false;
    // posix_spawn wants pointers to non-const characters, so both arguments get writable strings
    // that live until it returns.
    std::string argv0 = "xdg-open";
    std::string argv1 = url;
    char* argv[] = {argv0.data(), argv1.data(), nullptr};
    pid_t pid = 0;
    return ::posix_spawn(&pid, opener.c_str(), nullptr, nullptr, argv, environ) == 0;
}

bool open_shortcut(const std::string& shortcut_path) {
    const std::string url = read_shortcut_url(shortcut_path);
    return !url.empty() && open_web_url(url);
}

} // namespace process
} // namespace platform
