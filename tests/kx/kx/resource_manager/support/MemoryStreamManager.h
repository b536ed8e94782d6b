/*
 * Stands in for a disk in tests: a table from type and name to bytes, offered through the stream
 * manager interface. Each interface call first asks whether its type is routed to another manager
 * and, if so, hands the call on; otherwise it uses the table. One mutex guards the table, the
 * routes and the flags, and it is not held while another manager runs. An output stream writes to
 * the table on release, so its content is invisible until then.
 */
#pragma once

#include "kx/resource_manager/BaseResourceStreamManager.h"

#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>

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
    // A missing file and an empty one both give an empty string; has() tells them apart.
    std::string bytes(int32_t type, const std::string& name) const {
        std::lock_guard<std::mutex> lock(mutex_);
        auto found = files_.find(Key(type, name));
        return found == files_.end() ? std::string() : found->second;
    }
    // Counts input opens that reach the table, including those that find no file; routed opens are
    // not counted.
    int opens() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return opens_;
    }
    // Affects just the opening of new output streams: put() still works, and a stream opened
    // earlier still stores its bytes.
    void set_writable(bool writable) {
        std::lock_guard<std::mutex> lock(mutex_);
        writable_ = writable;
    }
    // Files of the type go to and come from the other manager (the player's
    // files on disk beside the game's in memory, say).
    void route(int32_t type, std::shared_ptr<resource_manager::BaseResourceStreamManager> other) {
        std::lock_guard<std::mutex> lock(mutex_);
        routes_[type] = std::move(other);
    }

    std::shared_ptr<std::istream> open_input_stream(const resource_manager::ResourceId& id) override {
        // This must come before the lock below, because route_of takes the same non-recursive
        // mutex.
        if (const auto other = route_of(id.type)) return other->open_input_stream(id);
        std::lock_guard<std::mutex> lock(mutex_);
        ++opens_;
        auto found = files_.find(Key(id.type, id.name));
        if (found == files_.end()) {
            return {};
        }
        // The stream gets its own copy of the bytes, so a later put or remove does not disturb a
        // reader.
        return std::make_shared<std::istringstream>(found->second);
    }

    std::shared_ptr<std::ostream> open_output_stream(const resource_manager::ResourceId& id) override {
        if (const auto other = route_of(id.type)) return other->open_output_stream(id);
        std::lock_guard<std::mutex> lock(mutex_);
        if (!writable_) {
            return {};
        }
        // The bytes land in the table when the stream goes.
        auto* stream = new std::ostringstream();
        const Key key(id.type, id.name);
        // The deleter keeps a raw this, so the manager has to outlive the stream. It also calls
        // put, which locks, so the last reference must not be dropped while mutex_ is held.
        return std::shared_ptr<std::ostream>(stream, [this, key](std::ostream* s) {
            put(key.first, key.second, static_cast<std::ostringstream*>(s)->str());
            delete s;
        });
    }

    // The table holds narrow bytes only, so wide streams exist just for routed types.
    std::shared_ptr<std::wistream> open_wide_input_stream(const resource_manager::ResourceId& id) override {
        if (const auto other = route_of(id.type)) return other->open_wide_input_stream(id);
        return {};
    }
    std::shared_ptr<std::wostream> open_wide_output_stream(const resource_manager::ResourceId& id) override {
        if (const auto other = route_of(id.type)) return other->open_wide_output_stream(id);
        return {};
    }

    std::wstring url(const resource_manager::ResourceId& id) override {
        if (const auto other = route_of(id.type)) return other->url(id);
        // Widens byte by byte without decoding UTF-8, which is exact for ASCII names.
        return L"mem://" + std::to_wstring(id.type) + L"/" + std::wstring(id.name.begin(), id.name.end());
    }
    std::wstring folder_url(int32_t type) override {
        if (const auto other = route_of(type)) return other->folder_url(type);
        return L"mem://" + std::to_wstring(type);
    }
    bool exists(const resource_manager::ResourceId& id, int64_t& time) override {
        if (const auto other = route_of(id.type)) return other->exists(id, time);
        // The table keeps no times, so 0 is reported whether or not the file is there.
        time = 0;
        return has(id.type, id.name);
    }

private:
    // Returns a shared_ptr copy, so the other manager stays alive after the lock is released even
    // if the route is replaced meanwhile. A null route counts as none.
    std::shared_ptr<resource_manager::BaseResourceStreamManager> route_of(int32_t type) const {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto found = routes_.find(type);
        return found == routes_.end() ? nullptr : found->second;
    }

    mutable std::mutex mutex_;
    std::map<Key, std::string> files_;
    std::map<int32_t, std::shared_ptr<resource_manager::BaseResourceStreamManager>> routes_;
    int opens_ = 0;
    bool writable_ = true;
};

} // namespace test_support
} // namespace kx
