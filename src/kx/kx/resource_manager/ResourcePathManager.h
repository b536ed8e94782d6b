#pragma once

#include "kx/resource_manager/ResourceId.h"

#include <cstdint>
#include <map>
#include <string>

namespace kx {
namespace resource_manager {

// Table from resource type to root URL. The first root recorded for a type stays.
class ResourcePathManager {
public:
    struct UnsignedOrder {
        bool operator()(int32_t a, int32_t b) const { return static_cast<uint32_t>(a) < static_cast<uint32_t>(b); }
    };
    using Roots = std::map<int32_t, std::wstring, UnsignedOrder>;

    ResourcePathManager() = default;
    virtual ~ResourcePathManager() = default;

    void set_root(int32_t type, const std::wstring& root);
    // The URL of the id's file: root and widened name joined and normalised.
    // A type without root throws kx::Exception.
    std::wstring Path(const ResourceId& id) const;
    // The type's root, normalised; a type without root throws as Path does.
    std::wstring folder(int32_t type) const;

    const Roots& roots() const { return roots_; }

private:
    const std::wstring& root_of(int32_t type) const;

    Roots roots_;
};

// Whether a resource name stays inside its root once joined to it: no scheme,
// no drive letter, no leading "//", no ".." above the root, no NUL.
bool name_stays_in_root(const std::wstring& name);

} // namespace resource_manager
} // namespace kx
