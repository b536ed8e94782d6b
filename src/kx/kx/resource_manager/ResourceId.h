#pragma once

#include <cstdint>
#include <string>

namespace kx {
namespace resource_manager {

// Key of every resource. Device 0 is the first graphics (or the one sound)
// device; 255 marks a resource made without an id.
struct ResourceId {
    static constexpr uint8_t kNoDevice = 255;

    std::string name;
    int32_t type = 0;
    uint8_t device = kNoDevice;

    ResourceId() = default;
    ResourceId(std::string name_, int32_t type_, uint8_t device_ = 0)
        : name(std::move(name_)), type(type_), device(device_) {}

    // Device first, then type (as unsigned), then name byte-wise.
    friend bool operator<(const ResourceId& a, const ResourceId& b) {
        if (a.device != b.device) {
            return a.device < b.device;
        }
        if (a.type != b.type) {
            return static_cast<uint32_t>(a.type) < static_cast<uint32_t>(b.type);
        }
        return a.name.compare(b.name) < 0;
    }
    friend bool operator==(const ResourceId& a, const ResourceId& b) {
        return a.device == b.device && a.type == b.type && a.name == b.name;
    }
    friend bool operator!=(const ResourceId& a, const ResourceId& b) { return !(a == b); }
};

} // namespace resource_manager
} // namespace kx
