#pragma once

#include "kx/resource_manager/BaseResourceStreamManager.h"

#include <map>
#include <mutex>
#include <sstream>
#include <string>

namespace kx {
namespace test_support {

// Files of resource ids kept in memory; "mem://<type>/<name>" is their URL.
class MemoryStreamManager : public resource_manager::BaseResourceStreamManager {
public:
    using Key = std::pair<int32_t, std::string>;

    void put(int32_t type, const std::string& name, const std::string& bytes) {
        std::lock_guard<std::mutex> lock(mutex_);
        files_[Key(type, name)] = bytes;
    }
    void remove(int32_t type, const std::string& name) {
        std::lock_guard<std::mutex> lock(mutex_);
        files_.erase(Key(type, name));
    }
    bool has(int32_t type, const std::string& name) const {
        std::lock_guard<std::mutex> lock(mutex_);
        return files_.count(Key(type, name)) != 0;
    }
    std::string bytes(int32_t type, const std::string& name) const {
        std::lock_guard<std::mutex> lock(mutex_);
        auto found = files_.find(Key(type, name));
        return found == files_.end() ? std::string() : found->second;
    }
    int opens() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return opens_;
    }
    void set_writable(bool writable) {
        std::lock_guard<std::mutex> lock(mutex_);
        writable_ = writable;
    }

    std::shared_ptr<std::istream> open_input_stream(const resource_manager::ResourceId& id) override {
        std::lock_guard<std::mutex> lock(mutex_);
        ++opens_;
        auto found = files_.find(Key(id.type, id.name));
        if (found == files_.end()) {
            return {};
        }
        return std::make_shared<std::istringstream>(found->second);
    }

    std::shared_ptr<std::ostream> open_output_stream(const resource_manager::ResourceId& id) override {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!writable_) {
            return {};
        }
        // The bytes land in the table when the stream goes.
        auto* stream = new std::ostringstream();
        const Key key(id.type, id.name);
        return std::shared_ptr<std::ostream>(stream, [this, key](std::ostream* s) {
            put(key.first, key.second, static_cast<std::ostringstream*>(s)->str());
            delete s;
        });
    }

    std::shared_ptr<std::wistream> open_wide_input_stream(const resource_manager::ResourceId&) override { return {}; }
    std::shared_ptr<std::wostream> open_wide_output_stream(const resource_manager::ResourceId&) override { return {}; }

    std::wstring url(const resource_manager::ResourceId& id) override {
        return L"mem://" + std::to_wstring(id.type) + L"/" + std::wstring(id.name.begin(), id.name.end());
    }
    std::wstring folder_url(int32_t type) override { return L"mem://" + std::to_wstring(type); }
    bool exists(const resource_manager::ResourceId& id, int64_t& time) override {
        time = 0;
        return has(id.type, id.name);
    }

private:
    mutable std::mutex mutex_;
    std::map<Key, std::string> files_;
    int opens_ = 0;
    bool writable_ = true;
};

} // namespace test_support
} // namespace kx
