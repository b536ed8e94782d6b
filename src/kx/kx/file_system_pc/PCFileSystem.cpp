/*
 * Carries out file operations on the local disk, converting each wide path to its OS name first.
 * Opening goes through one template that turns an unopened stream into an empty pointer. Queries
 * use stat, while changes to the disk use std::filesystem. Some failures come back as false and
 * others as exceptions, depending on whether the library call is given an error code.
 */
#include "kx/file_system_pc/PCFileSystem.h"

#include "kx/file_system/UnicodeIFStream.h"
#include "kx/file_system/UnicodeOFStream.h"
#include "kx/file_system/WideUnicodeIFStream.h"
#include "kx/file_system/WideUnicodeOFStream.h"
#include "kx/file_system/disk_path.h"
#include "kx/system_tools/text.h"

#include <ctime>
#include <filesystem>
#include <locale>
#include <regex>
#include <sys/stat.h>

namespace kx {
namespace file_system_pc {

namespace fs = std::filesystem;
using file_system::disk_path;

namespace {

// Callers test just the pointer, so a stream that did not open must never be handed out.
template <typename Stream, typename Result>
std::shared_ptr<Result> open_stream(const std::wstring& path) {
    auto stream = std::make_shared<Stream>(path);
    if (!stream->is_open()) {
        return nullptr;
    }
    return stream;
}

} // namespace

std::shared_ptr<std::istream> PCFileSystem::open_input_stream(const std::wstring& path) {
    return open_stream<file_system::UnicodeIFStream, std::istream>(path);
}

std::shared_ptr<std::ostream> PCFileSystem::open_output_stream(const std::wstring& path) {
    return open_stream<file_system::UnicodeOFStream, std::ostream>(path);
}

std::shared_ptr<std::wistream> PCFileSystem::open_wide_input_stream(const std::wstring& path) {
    return open_stream<file_system::WideUnicodeIFStream, std::wistream>(path);
}

std::shared_ptr<std::wostream> PCFileSystem::open_wide_output_stream(const std::wstring& path) {
    return open_stream<file_system::WideUnicodeOFStream, std::wostream>(path);
}

void PCFileSystem::find_files(const std::wstring& pattern, std::vector<file_system::FileInfo>& files) {
    const size_t slash = pattern.rfind(L'/');
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : pattern.substr(0, slash);
    const std::wstring name_pattern = slash == std::wstring::npos ? pattern : pattern.substr(slash + 1);

    // Word characters are ASCII ones, whatever the process locale is.
    std::wregex expression;
    // This must come before the assign: a pattern compiles under the locale in force, and imbue
    // discards an expression already compiled.
    expression.imbue(std::locale::classic());
    // The prefix gives a leading star something to repeat: "*.bzs" becomes "\w*.bzs", a run of
    // word characters, any one character, then "bzs".
    expression.assign(L"\\w" + name_pattern);

    const fs::path where = slash == std::wstring::npos ? fs::path(".") : fs::path(disk_path(folder));
    std::error_code error;
    if (!fs::is_directory(where, error)) {
        return;
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(where)) {
        std::error_code kind_error;
        // An entry whose kind cannot be read answers false and is skipped, so it does not end the
        // listing.
        if (!entry.is_regular_file(kind_error)) {
            continue;
        }
        const std::wstring name = system_tools::from_utf8(entry.path().filename().string());
        if (!std::regex_match(name, expression)) {
            continue;
        }
        file_system::FileInfo info;
        const std::wstring path = slash == std::wstring::npos ? name : folder + L"/" + name;
        // A file that vanished since it was listed is left out instead of being recorded with
        // empty fields.
        if (file_info(path, info)) {
            files.push_back(info);
        }
    }
}

bool PCFileSystem::file_info(const std::wstring& path, file_system::FileInfo& info) {
    struct stat st {};
    if (::stat(disk_path(path).c_str(), &st) != 0) {
        return false;
    }
    std::tm local {};
    const std::time_t when = st.st_mtime;
    ::localtime_r(&when, &local);
    // The C library counts years from 1900 and months from 0, so 125 and 0 become 2025 and 1.
    info.year = local.tm_year + 1900;
    info.month = local.tm_mon + 1;
    info.day = local.tm_mday;
    info.hour = local.tm_hour;
    info.minute = local.tm_min;
    info.second = local.tm_sec;
    // Anything but a regular file reports 0, and a file 10 bytes longer than 4 GiB reports 10.
    info.size = S_ISREG(st.st_mode) ? static_cast<uint32_t>(st.st_size) : 0;
    info.name = path;
    return true;
}

bool PCFileSystem::create_directory(const std::wstring& path) {
    std::error_code error;
    // An existing folder is no error to the library, yet it answers false because nothing was
    // made.
    return fs::create_directory(fs::path(disk_path(path)), error) && !error;
}

bool PCFileSystem::remove_directory(const std::wstring& path) {
    const fs::path where(disk_path(path));
    std::error_code error;
    if (!fs::is_directory(where, error)) {
        return false;
    }
    // Called without an error code, this throws when the folder cannot be removed, for example
    // because it is not empty.
    fs::remove(where);
    return true;
}

bool PCFileSystem::copy_file(const std::wstring& from, const std::wstring& to, bool overwrite) {
    const fs::path target(disk_path(to));
    std::error_code error;
    // Without overwrite_existing the library treats a present target as an error and throws, so
    // this test turns the ordinary case into a plain false. Other failures of the copy, such as a
    // missing source, still throw.
    if (!overwrite && fs::exists(target, error)) {
        return false;
    }
    return fs::copy_file(fs::path(disk_path(from)), target,
                         overwrite ? fs::copy_options::overwrite_existing : fs::copy_options::none);
}

bool PCFileSystem::remove_file(const std::wstring& path) {
    const fs::path where(disk_path(path));
    std::error_code error;
    // The test follows symbolic links but the removal does not: for a link to a file, the link
    // goes and the file stays.
    if (!fs::is_regular_file(where, error)) {
        return false;
    }
    return fs::remove(where);
}

bool PCFileSystem::exists(const std::wstring& path) {
    struct stat st {};
    return ::stat(disk_path(path).c_str(), &st) == 0;
}

bool PCFileSystem::last_write_time(const std::wstring& path, int64_t& time) {
    struct stat st {};
    if (::stat(disk_path(path).c_str(), &st) != 0) {
        return false;
    }
    // Written only on success, and for folders as well as files.
    time = static_cast<int64_t>(st.st_mtime);
    return true;
}

} // namespace file_system_pc
} // namespace kx
