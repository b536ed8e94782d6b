/*
 * Serves resource files from a map of names to contents, so tests need no disk. Reading gives a
 * stream over a copy of the stored text, and writing collects text that enters the map when the
 * stream is released.
 */
#pragma once

#include "kx/resource_manager/BaseResourceStreamManager.h"

#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace kx_test {

// Resource files held in memory by name; output streams write back into the
// map when the stream is released.
class MemoryStreamManager : public kx::resource_manager::BaseResourceStreamManager {
public:
    std::map<std::string, std::string> files;
    bool writable = true;
    int outputs_opened = 0;

    // Looks up by name alone, ignoring the rest of the id. A missing file gives null.
    std::shared_ptr<std::istream> open_input_stream(const kx::resource_manager::ResourceId& id) override {
        auto found = files.find(id.name);
        if (found == files.end()) return nullptr;
        return std::make_shared<std::istringstream>(found->second);
    }

    // The attempt is counted even when writing is refused.
    std::shared_ptr<std::ostream> open_output_stream(const kx::resource_manager::ResourceId& id) override {
        ++outputs_opened;
        if (!writable) return nullptr;
        auto* raw = new std::ostringstream;
        std::string name = id.name;
        // The deleter stores the text when the last owner lets go, so the file is not in the map
        // before that. It captures this, so the manager must outlive the stream.
        return std::shared_ptr<std::ostream>(raw, [this, name](std::ostream* s) {
            files[name] = static_cast<std::ostringstream*>(s)->str();
            delete s;
        });
    }

    std::shared_ptr<std::wistream> open_wide_input_stream(const kx::resource_manager::ResourceId&) override {
        return nullptr;
    }
    std::shared_ptr<std::wostream> open_wide_output_stream(const kx::resource_manager::ResourceId&) override {
        return nullptr;
    }
    std::wstring url(const kx::resource_manager::ResourceId& id) override {
        return L"memory://" + std::wstring(id.name.begin(), id.name.end());
    }
    std::wstring folder_url(int32_t) override { return L"memory://"; }
    // The time is reported as 0 whether or not the file exists.
    bool exists(const kx::resource_manager::ResourceId& id, int64_t& time) override {
        time = 0;
        return files.count(id.name) != 0;
    }
};

} // namespace kx_test
