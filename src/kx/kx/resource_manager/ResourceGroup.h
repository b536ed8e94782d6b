#pragma once

#include "kx/resource_manager/ResourceId.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kx {
namespace resource_manager {

// Called with a group's new byte total after each resource it counts.
using ResourceProgressCallback = std::function<void(uint32_t)>;

// The resources first loaded while the group was open, in loading order.
struct ResourceGroup {
    std::string name;
    uint32_t loaded = 0;
    std::vector<ResourceId> ids;
    ResourceProgressCallback progress;
};

} // namespace resource_manager
} // namespace kx
