/*
 * Routes file operations on URLs to the store registered under the URL's scheme. A call cuts the
 * URL in two, finds the store under the lock, and then works through its own shared pointer with
 * the lock released. A slow disk operation therefore holds up no registration, and a store
 * replaced meanwhile lives until the call is done with it. An unknown scheme gives an empty stream
 * or false. Copying is the one operation that may involve two stores.
 */
#include "kx/file_system/FileSystemManager.h"

#include "kx/file_system/paths.h"

#include <fstream>
#include <istream>
#include <ostream>

namespace kx {
namespace file_system {

FileSystemManager& FileSystemManager::instance() {
    // Built on the first call; the language makes this initialisation thread-safe.
    static FileSystemManager manager;
    return manager;
}

std::shared_ptr<BaseFileSystem> FileSystemManager::set_file_system(const std::wstring& scheme,
                                                                   std::shared_ptr<BaseFileSystem> fs) {
    std::shared_ptr<BaseFileSystem> previous;
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = file_systems_.find(scheme);
    if (found != file_systems_.end()) {
        // Taking the old pointer out first keeps the assignment or erase below from running the
        // old store's destructor under the mutex.
        previous = std::move(found->second);
        if (fs) {
            found->second = std::move(fs);
        } else {
            file_systems_.erase(found);
        }
    } else if (fs) {
        file_systems_.emplace(scheme, std::move(fs));
    }
    return previous;
}

std::shared_ptr<BaseFileSystem> FileSystemManager::remove_file_system(const std::wstring& scheme) {
    return set_file_system(scheme, nullptr);
}

std::shared_ptr<BaseFileSystem> FileSystemManager::file_system_for(const std::wstring& scheme) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = file_systems_.find(scheme);
    return found == file_systems_.end() ? nullptr : found->second;
}

std::shared_ptr<std::istream> FileSystemManager::open_input_stream(const std::wstring& url) const {
    const auto fs = file_system_for(url_scheme(url));
    return fs ? fs->open_input_stream(url_path(url)) : nullptr;
}

std::shared_ptr<std::ostream> FileSystemManager::open_output_stream(const std::wstring& url) const {
    const auto fs = file_system_for(url_scheme(url));
    return fs ? fs->open_output_stream(url_path(url)) : nullptr;
}

std::shared_ptr<std::wistream> FileSystemManager::open_wide_input_stream(const std::wstring& url) const {
    const auto fs = file_system_for(url_scheme(url));
    return fs ? fs->open_wide_input_stream(url_path(url)) : nullptr;
}

std::shared_ptr<std::wostream> FileSystemManager::open_wide_output_stream(const std::wstring& url) const {
    const auto fs = file_system_for(url_scheme(url));
    return fs ? fs->open_wide_output_stream(url_path(url)) : nullptr;
}

bool FileSystemManager::last_write_time(const std::wstring& url, int64_t& time) const {
    const auto fs = file_system_for(url_scheme(url));
    return fs && fs->last_write_time(url_path(url), time);
}

bool FileSystemManager::copy(const std::wstring& from_url, const std::wstring& to_url) const {
    const auto from = file_system_for(url_scheme(from_url));
    const auto to = file_system_for(url_scheme(to_url));
    if (!from || !to) {
        return false;
    }
    // The test compares store objects, not schemes, so two schemes served by one object also take
    // this way. An existing target is overwritten.
    if (from == to) {
        return from->copy_file(url_path(from_url), url_path(to_url), true);
    }
    auto input = from->open_input_stream(url_path(from_url));
    if (!input) {
        return false;
    }
    auto output = to->open_output_stream(url_path(to_url));
    if (!output) {
        return false;
    }
    // A read or write that breaks off midway is a failed copy, not a short one.
    char buffer[65536];
    // The last block is usually short: read then sets eof and fail, but gcount still tells what
    // arrived. A file of 100000 bytes gives 65536, then 34464, and the loop ends.
    while (*input) {
        input->read(buffer, sizeof buffer);
        const std::streamsize got = input->gcount();
        if (got > 0 && !output->write(buffer, got)) {
            return false;
        }
    }
    // Reaching the end sets fail as well, so only bad tells a broken read from a finished one.
    if (input->bad()) {
        return false;
    }
    // Closing is the last write that can fail.
    if (auto* file = dynamic_cast<std::ofstream*>(output.get())) {
        // A failed close sets the fail bit, which the return below reports; left to the
        // destructor, the error would be lost.
        file->close();
    } else {
        output->flush();
    }
    return !output->fail();
}

bool FileSystemManager::remove(const std::wstring& url) const {
    const auto fs = file_system_for(url_scheme(url));
    return fs && fs->remove_file(url_path(url));
}

} // namespace file_system
} // namespace kx
