#pragma once

#include <string>
#include <vector>

namespace platform {
namespace process {

// The web address of an Internet shortcut file ("URL=" line), only when it is
// a plain http or https address; empty otherwise (or when the file is missing).
std::string read_shortcut_url(const std::string& shortcut_path);

// True for "http://..." and "https://..." without spaces or control characters.
bool is_web_url(const std::string& url);

// Opens a web address with the desktop's opener ("xdg-open" found on PATH),
// started with an argument vector, never through a shell; does not wait.
// False when it could not be started or the address is not a web address.
bool open_web_url(const std::string& url);

// Opens the address of a shortcut file when it holds a web address.
bool open_shortcut(const std::string& shortcut_path);

// The full path of a program found on PATH; empty when none.
std::string find_on_path(const std::string& program);

} // namespace process
} // namespace platform
