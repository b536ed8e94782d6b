/*
 * Takes URLs and paths apart and joins them as plain text; only the lookup of the program's folder
 * asks the system for anything. Splitting hangs on the first "://", and joining and normalising
 * share one helper that drops a single trailing slash.
 */
#include "kx/file_system/paths.h"

#include "kx/system_tools/text.h"
#include "platform/process/ExecutableFile.h"

namespace kx {
namespace file_system {

namespace {

const std::wstring kSeparator = L"://";

bool ends_with_slash(const std::wstring& s) { return !s.empty() && s.back() == L'/'; }

void drop_trailing_slash(std::wstring& s) {
    if (ends_with_slash(s)) {
        s.pop_back();
    }
}

// Collapses "//" pairs left to right without overlap, then drops one trailing "/".
std::wstring clean_path_part(const std::wstring& path) {
    std::wstring out;
    out.reserve(path.size());
    // A slash swallows the one right behind it, so longer runs shrink without vanishing: "a//b"
    // gives "a/b", but "a////b" gives "a//b".
    for (size_t i = 0; i < path.size(); ++i) {
        out.push_back(path[i]);
        if (path[i] == L'/' && i + 1 < path.size() && path[i + 1] == L'/') {
            ++i;
        }
    }
    // A path of just "/" becomes empty here.
    drop_trailing_slash(out);
    return out;
}

} // namespace

std::wstring url_scheme(const std::wstring& url) {
    const size_t at = url.find(kSeparator);
    return at == std::wstring::npos ? url : url.substr(0, at);
}

std::wstring url_path(const std::wstring& url) {
    const size_t at = url.find(kSeparator);
    return at == std::wstring::npos ? std::wstring() : url.substr(at + kSeparator.size());
}

std::wstring normalize_path(const std::wstring& path) {
    std::wstring slashed = path;
    // Converting before the search lets "file:\\a" be recognised as having a scheme.
    for (wchar_t& c : slashed) {
        if (c == L'\\') {
            c = L'/';
        }
    }
    const size_t at = slashed.find(kSeparator);
    if (at == std::wstring::npos) {
        return clean_path_part(slashed);
    }
    const size_t rest = at + kSeparator.size();
    return slashed.substr(0, rest) + clean_path_part(slashed.substr(rest));
}

std::wstring join_path(const std::wstring& root, const std::wstring& name) {
    std::wstring out = root;
    // "data/" and "/a.txt" give "data/a.txt". An empty name adds a slash that the last step takes
    // off again, leaving the root; an empty root gives "/a.txt".
    drop_trailing_slash(out);
    if (name.empty() || name.front() != L'/') {
        out.push_back(L'/');
    }
    out += name;
    drop_trailing_slash(out);
    return out;
}

std::wstring join_path_with_prefix(const std::wstring& path, const std::wstring& prefix) {
    std::wstring out;
    if (prefix.empty()) {
        out = path;
    } else {
        out = prefix;
        drop_trailing_slash(out);
        if (path.empty() || path.front() != L'/') {
            out.push_back(L'/');
        }
        out += path;
    }
    drop_trailing_slash(out);
    return normalize_path(out);
}

std::wstring executable_directory() {
    const std::string file = platform::process::executable_file();
    const size_t slash = file.rfind('/');
    if (slash == std::string::npos) {
        return {};
    }
    // The slash itself is kept: "/opt/game/run" gives "/opt/game/".
    return system_tools::from_utf8(file.substr(0, slash + 1));
}

} // namespace file_system
} // namespace kx
