/*
 * Keeps registry-style string values in a text file and hands the stored wallpaper to the settings
 * tool of the running desktop. A caller opens a key, sets values through its number and closes it;
 * each set reads the file, changes one entry and writes the file back. system_parameters_info
 * takes picture, style and tile from that file, not from its arguments, so they must be stored
 * before it is called. Only the key numbers and their sub-keys change in memory.
 */
#include "platform/desktop/UserDesktop.h"

#include "platform/desktop/ToolRunner.h"
#include "platform/process/FileReplace.h"
#include "platform/process/OpenUrl.h"
#include "platform/process/Paths.h"
#include "platform/text/Utf8.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace platform {
namespace desktop {

namespace {

const char* const kRegistryFile = "desktop_registry.txt";
const char* const kDesktopKey = "Control Panel\\Desktop";

// Escapes what would end a line early, split it at the wrong '=' or pass for a section header. The
// desktop key is stored as "Control Panel\x5cDesktop"; bytes from 0x80 up pass unchanged, so UTF-8
// text stays readable.
std::string escape(const std::string& text) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F || c == '\\' || c == '=' || c == '[' || c == ']') {
            out += "\\x";
            out += digits[c >> 4];
            out += digits[c & 15];
        } else {
            out += char(c);
        }
    }
    return out;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Undoes escape in one pass: "\x5c" gives 5 * 16 + 12 = 92, the backslash. Decoded bytes are not
// scanned again, so a literal "\x41", stored as "\x5cx41", does not turn into "A". A malformed
// escape is kept as it stands.
std::string unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' && hex_digit(text[i + 2]) >= 0 &&
            hex_digit(text[i + 3]) >= 0) {
            out += char(hex_digit(text[i + 2]) * 16 + hex_digit(text[i + 3]));
            i += 3;
        } else {
            out += text[i];
        }
    }
    return out;
}

void log_line(const std::string& text) { std::fprintf(stderr, "desktop: %s\n", text.c_str()); }

enum class DesktopKind { gnome, cinnamon, mate, xfce, other };

std::string upper_ascii(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    }
    return text;
}

// Takes the first name it knows from the colon-separated list: "ubuntu:GNOME" passes over UBUNTU
// and gives gnome. An unset variable or one without a known name gives other.
DesktopKind current_desktop() {
    const char* value = std::getenv("XDG_CURRENT_DESKTOP");
    std::stringstream names(upper_ascii(value ? value : ""));
    std::string name;
    while (std::getline(names, name, ':')) {
        if (name == "GNOME" || name == "UNITY" || name == "BUDGIE" || name == "PANTHEON") return DesktopKind::gnome;
        if (name == "CINNAMON" || name == "X-CINNAMON") return DesktopKind::cinnamon;
        if (name == "MATE") return DesktopKind::mate;
        if (name == "XFCE") return DesktopKind::xfce;
    }
    return DesktopKind::other;
}

const char* gsettings_option(WallpaperPlacement placement) {
    switch (placement) {
    case WallpaperPlacement::tiled: return "wallpaper";
    case WallpaperPlacement::stretched: return "stretched";
    default: return "centered";
    }
}

} // namespace

// Tiling is tested first and wins: tile "1" with style "2" is tiled, not stretched. Missing values
// arrive as empty strings and end as centred.
WallpaperPlacement placement_of(const std::string& style, const std::string& tile) {
    if (tile == "1") return WallpaperPlacement::tiled;
    if (style == "2") return WallpaperPlacement::stretched;
    return WallpaperPlacement::centred;
}

std::string file_uri(const std::string& path) {
    static const char digits[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (unsigned char c : path) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) {
            uri += char(c);
        } else {
            uri += '%';
            uri += digits[c >> 4];
            uri += digits[c & 15];
        }
    }
    return uri;
}

UserDesktop::UserDesktop(std::string user_folder, std::chrono::milliseconds tool_bound)
    : folder_(std::move(user_folder)), tool_bound_(tool_bound) {}

std::string UserDesktop::registry_path() const { return folder_ + "/" + kRegistryFile; }

// Key numbers start at 1, which leaves 0 to report failure. The folder must be writable and
// searchable because write_values creates its temporary file there. Opening writes nothing; a
// section first appears in the file when a value is set.
DesktopSystem::Key UserDesktop::open_key(const std::string& sub_key, uint32_t /*access*/) {
    if (folder_.empty() || sub_key.empty() || !process::create_directories(folder_) ||
        ::access(folder_.c_str(), W_OK | X_OK) != 0) {
        return 0;
    }
    const Key key = next_key_++;
    open_keys_[key] = sub_key;
    return key;
}

// size counts bytes at two per character, whatever the width of wchar_t, and may include the
// terminating null. For L"abc", 8 bytes make 4 characters, which 3 + 1 allows; 10 bytes make 5 and
// are refused.
bool UserDesktop::set_value(Key key, const std::wstring& name, uint32_t type, const std::wstring& data,
                            uint32_t size) {
    if (type != REG_SZ || size % 2 != 0 || size / 2 > data.size() + 1) return false;
    std::wstring value = data.substr(0, size / 2);
    value = value.substr(0, value.find(L'\0'));
    return store(key, text::to_utf8(name), text::to_utf8(value));
}

bool UserDesktop::set_value(Key key, const std::string& name, uint32_t type, const std::string& data,
                            uint32_t size) {
    if (type != REG_SZ || size > data.size() + 1) return false;
    std::string text = data.substr(0, size);
    text = text.substr(0, text.find('\0'));
    return store(key, name, text);
}

void UserDesktop::close_key(Key key) { open_keys_.erase(key); }

// Reads the file anew before the change, so entries under other keys are carried into the
// rewritten file. An empty name is refused because read_values skips a line that begins with '='.
bool UserDesktop::store(Key key, const std::string& name, const std::string& data) {
    auto open = open_keys_.find(key);
    if (open == open_keys_.end() || name.empty()) return false;
    Values values = read_values();
    values[open->second][name] = data;
    return write_values(values);
}

// A file that cannot be opened yields an empty map, as on a first run. Lines it cannot use are
// dropped here and so vanish from the file at the next write; of two entries with the same name
// the later one wins.
UserDesktop::Values UserDesktop::read_values() const {
    Values values;
    std::ifstream in(registry_path(), std::ios::binary);
    std::string line, section;
    while (std::getline(in, line)) {
        // Allows for CRLF line ends. A carriage return inside a value is stored as \x0d, so it is
        // not lost here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            section = unescape(line.substr(1, line.size() - 2));
            continue;
        }
        const size_t equals = line.find('=');
        if (section.empty() || equals == std::string::npos || equals == 0) continue;
        values[section][unescape(line.substr(0, equals))] = unescape(line.substr(equals + 1));
    }
    return values;
}

// Fills a temporary file beside the registry and puts it in place only when complete, so a failed
// write leaves the existing file as it was.
bool UserDesktop::write_values(const Values& values) const {
    std::string text;
    for (const auto& section : values) {
        text += "[" + escape(section.first) + "]\n";
        for (const auto& value : section.second) text += escape(value.first) + "=" + escape(value.second) + "\n";
    }
    // mkostemp fills in the six X characters in place, so this string then holds the real name for
    // the replace and unlink below.
    std::string temporary = registry_path() + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return false;
    size_t done = 0;
    // write may take only part of the text, so the loop goes on from the bytes done. An error
    // other than EINTR leaves done short, which the check below turns into failure.
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += size_t(n);
    }
    // The result counts because a file system may report a delayed write error only at close.
    const bool closed = ::close(fd) == 0;
    if (done != text.size() || !closed || !process::replace_file(temporary, registry_path())) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

std::string UserDesktop::stored_value(const std::string& sub_key, const std::string& name) const {
    const Values values = read_values();
    auto section = values.find(sub_key);
    if (section == values.end()) return std::string();
    auto value = section->second.find(name);
    return value == section->second.end() ? std::string() : value->second;
}

// Serves only the request to apply the stored wallpaper; other arguments return false before the
// file is read. True means that each tool run that sets something exited with 0.
bool UserDesktop::system_parameters_info(uint32_t action, uint32_t parameter, const void* data, uint32_t /*flags*/) {
    if (action != SPI_SETDESKWALLPAPER || parameter != 0 || data != nullptr) return false;
    const Values values = read_values();
    auto section = values.find(kDesktopKey);
    auto value = [&](const char* name) {
        if (section == values.end()) return std::string();
        auto found = section->second.find(name);
        return found == section->second.end() ? std::string() : found->second;
    };
    const std::string picture = value("Wallpaper");
    if (picture.empty()) {
        log_line("no wallpaper is stored; the desktop cannot be changed");
        return false;
    }
    const WallpaperPlacement placement = placement_of(value("WallpaperStyle"), value("TileWallpaper"));

    auto tool = [&](const char* name) {
        std::string path = process::find_on_path(name);
        if (path.empty()) log_line(std::string("no \"") + name + "\" found; the desktop cannot be changed");
        return path;
    };
    // arguments[0] is the program's own name, so the list must not be empty. A program that did
    // not start or was stopped keeps exit code -1 and counts as failed.
    auto run = [&](const std::string& path, const std::vector<std::string>& arguments) {
        const ToolResult result = run_tool(path, arguments, tool_bound_);
        if (result.timed_out) log_line("\"" + arguments[0] + "\" did not finish and was stopped");
        return result.exit_code == 0;
    };

    switch (current_desktop()) {
    case DesktopKind::gnome:
    case DesktopKind::cinnamon: {
        const std::string gsettings = tool("gsettings");
        if (gsettings.empty()) return false;
        const bool gnome = current_desktop() == DesktopKind::gnome;
        const std::string schema = gnome ? "org.gnome.desktop.background" : "org.cinnamon.desktop.background";
        const std::string uri = file_uri(picture);
        // In the lines that follow, run stands before "&& ok", so one failed setting does not keep
        // the next from being tried but still makes the result false.
        bool ok = run(gsettings, {"gsettings", "set", schema, "picture-uri", uri});
        // GNOME shows this key's picture instead of picture-uri when the dark style is on, so both
        // are set.
        if (gnome) ok = run(gsettings, {"gsettings", "set", schema, "picture-uri-dark", uri}) && ok;
        return run(gsettings, {"gsettings", "set", schema, "picture-options", gsettings_option(placement)}) && ok;
    }
    case DesktopKind::mate: {
        const std::string gsettings = tool("gsettings");
        if (gsettings.empty()) return false;
        const bool ok = run(gsettings, {"gsettings", "set", "org.mate.background", "picture-filename", picture});
        return run(gsettings, {"gsettings", "set", "org.mate.background", "picture-options",
                               gsettings_option(placement)}) && ok;
    }
    case DesktopKind::xfce: {
        const std::string xfconf = tool("xfconf-query");
        if (xfconf.empty()) return false;
        // Xfce keeps a picture property per monitor and workspace, such as
        // /backdrop/screen0/monitor0/workspace0/last-image, so the names have to be listed first.
        const ToolResult list = run_tool(xfconf, {"xfconf-query", "-c", "xfce4-desktop", "-l"}, tool_bound_, true);
        if (list.exit_code != 0) {
            log_line("the desktop's settings could not be listed; the desktop cannot be changed");
            return false;
        }
        // If a cut list holds no newline, rfind gives npos, npos + 1 wraps to 0 and nothing is
        // left to set.
        std::string output = list.output;
        // A cut list ends in a partial name.
        if (list.output_cut) output = output.substr(0, output.rfind('\n') + 1);
        const std::string style = placement == WallpaperPlacement::tiled       ? "2"
                                  : placement == WallpaperPlacement::stretched ? "3"
                                                                               : "1";
        auto ends_with = [](const std::string& text, const std::string& end) {
            return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
        };
        // Only a picture property sets any: a list with styles alone has them changed, yet the
        // call returns false.
        bool ok = true, any = false;
        std::stringstream lines(output);
        std::string property;
        while (std::getline(lines, property)) {
            if (property.empty() || property[0] != '/') continue;
            if (ends_with(property, "/last-image")) {
                ok = run(xfconf, {"xfconf-query", "-c", "xfce4-desktop", "-p", property, "-s", picture}) && ok;
                any = true;
            } else if (ends_with(property, "/image-style")) {
                ok = run(xfconf, {"xfconf-query", "-c", "xfce4-desktop", "-p", property, "-s", style}) && ok;
            }
        }
        if (!any) log_line("the desktop shows no picture to replace; the desktop cannot be changed");
        return ok && any;
    }
    case DesktopKind::other: {
        // feh draws on the root window of an X display, so it is not tried without one.
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) {
            log_line("no display is set; the desktop cannot be changed");
            return false;
        }
        const std::string feh = tool("feh");
        if (feh.empty()) return false;
        const char* option = placement == WallpaperPlacement::tiled       ? "--bg-tile"
                             : placement == WallpaperPlacement::stretched ? "--bg-scale"
                                                                          : "--bg-center";
        return run(feh, {"feh", option, picture});
    }
    }
    return false;
}

} // namespace desktop
} // namespace platform
