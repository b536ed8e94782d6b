/*
 * Finds the program's folder and the per-user data folder, and creates folders.
 * user_data_directory gathers the environment and the password database and leaves the choice to
 * choose_user_data_directory, which works from its arguments alone. A candidate must be accepted
 * by usable_base and is then tidied, whichever of the three sources it came from.
 */
#include "platform/process/Paths.h"

#include "platform/process/ExecutableFile.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace process {

namespace {

// The folder without repeated or trailing slashes.
std::string tidy(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == '/' && !out.empty() && out.back() == '/') continue;
        out += c;
    }
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

bool usable_base(const std::string& path) {
    if (path.empty() || path[0] != '/') return false;
    // Tidied before comparing, so that "//tmp/" is recognised as "/tmp" and "///" as "/". The
    // search finds ".." between slashes and the compare finds it at the end, as in "/data/.."; a
    // name like "/a..b" passes.
    const std::string tidied = tidy(path);
    return tidied != "/" && tidied != "/tmp" && tidied.find("/../") == std::string::npos &&
           tidied.compare(tidied.size() >= 3 ? tidied.size() - 3 : 0, 3, "/..") != 0;
}

std::string password_home() {
    // getpwuid_r stores the strings in this buffer, so pw_dir is copied into the returned string
    // before the buffer goes. An entry too large for it counts as no home.
    std::vector<char> buffer(16384);
    struct passwd entry{};
    struct passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir) {
        return std::string();
    }
    return found->pw_dir;
}

} // namespace

std::string executable_directory() {
    const std::string path = executable_file();
    const size_t slash = path.rfind('/');
    // Also the result when executable_file() failed and gave an empty string. It is not absolute,
    // so load_library refuses it.
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string choose_user_data_directory(const char* xdg_data_home, const char* home, const char* pw_home) {
    if (xdg_data_home && usable_base(xdg_data_home)) return tidy(xdg_data_home);
    for (const char* candidate : {home, pw_home}) {
        if (candidate && usable_base(candidate)) return tidy(candidate) + "/.local/share";
    }
    return std::string();
}

std::string user_data_directory() {
    // Held in a local so that c_str() stays valid during the call; an unknown home is passed as
    // null.
    const std::string from_database = password_home();
    return choose_user_data_directory(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"),
                                      from_database.empty() ? nullptr : from_database.c_str());
}

bool create_directory(const std::string& path) {
    if (mkdir(path.c_str(), 0755) == 0) return true;
    // EEXIST is also given for a plain file, so the type is checked next; stat follows links, so a
    // link to a folder counts as one.
    if (errno != EEXIST) return false;
    struct stat st{};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool create_directories(const std::string& path) {
    if (path.empty()) return false;
    // Starts at 1 to skip the root: "/a/b/c" makes "/a", then "/a/b", then the whole path. A
    // parent's failure is not acted on, because the last call cannot succeed beneath a missing
    // parent.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string parent = path.substr(0, slash);
        if (!parent.empty() && parent.back() != '/') create_directory(parent);
    }
    return create_directory(path);
}

} // namespace process
} // namespace platform
