/*
 * Serves resource streams from a map of names to bytes, so tests need no files on disk. A test
 * stores bytes with put, and the code under test opens them by the name in the resource id; the
 * type and device in the id play no part. One mutex guards the map for storing, opening and
 * existence checks.
 */
#pragma once

#include "kx/resource_manager/BaseResourceStreamManager.h"

#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>

namespace sound_files {

// Resource streams served from files the test put in memory, by name.
class MemoryStreams : public kx::resource_manager::BaseResourceStreamManager {
public:
    void put(const std::string& name, std::string bytes) {
        std::lock_guard<std::mutex> lock(mutex_);
        files_[name] = std::move(bytes);
    }

    // Gives an empty pointer for an unknown name. The stream holds its own copy of the bytes, so a
    // later put under the same name does not disturb a stream already open.
    std::shared_ptr<std::istream> open_input_stream(const kx::resource_manager::ResourceId& id) override {
        std::lock_guard<std::mutex> lock(mutex_);
        auto found = files_.find(id.name);
        if (found == files_.end()) return {};
        return std::make_shared<std::istringstream>(found->second, std::ios::binary);
    }
    std::shared_ptr<std::ostream> open_output_stream(const kx::resource_manager::ResourceId&) override { return {}; }
    std::shared_ptr<std::wistream> open_wide_input_stream(const kx::resource_manager::ResourceId&) override {
        return {};
    }
    std::shared_ptr<std::wostream> open_wide_output_stream(const kx::resource_manager::ResourceId&) override {
        return {};
    }
    std::wstring url(const kx::resource_manager::ResourceId& id) override {
        // Widens byte by byte, which keeps ASCII names as they are.
        return L"memory://" + std::wstring(id.name.begin(), id.name.end());
    }
    std::wstring folder_url(int32_t) override { return L"memory://"; }
    bool exists(const kx::resource_manager::ResourceId& id, int64_t& time) override {
        std::lock_guard<std::mutex> lock(mutex_);
        // Files in memory carry no time, so it is 0 whether or not the name is found.
        time = 0;
        return files_.count(id.name) != 0;
    }

private:
    std::mutex mutex_;
    std::map<std::string, std::string> files_;
};

} // namespace sound_files
