#pragma once

#include <string>

namespace kx {
namespace file_system {

// A URL is a scheme, "://" and a path with forward slashes.

// The text before the first "://"; the whole text when there is none.
std::wstring url_scheme(const std::wstring& url);
// The text after the first "://"; empty when there is none.
std::wstring url_path(const std::wstring& url);

// Backslashes become slashes, doubled slashes collapse (the scheme's "://"
// excepted) and one trailing slash goes.
std::wstring normalize_path(const std::wstring& path);
// root and name with exactly one "/" between them and no trailing "/".
std::wstring join_path(const std::wstring& root, const std::wstring& name);
// path placed below the prefix folder, normalised; path alone when the prefix is empty.
std::wstring join_path_with_prefix(const std::wstring& path, const std::wstring& prefix);

// Folder of the running program with a trailing "/"; empty when it cannot be found.
std::wstring executable_directory();

} // namespace file_system
} // namespace kx
