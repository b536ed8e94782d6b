#pragma once

#include "kx/resource_manager/BaseResourceContext.h"

#include <memory>

namespace kx {
namespace resource_manager {
class ResourceContextManager;
}

namespace cells_game {

// Makes city grids (type 4003). A grid is made even when its file cannot be
// opened: all cells are then free land.
class CityMapResourceContext : public resource_manager::BaseResourceContext {
public:
    using BaseResourceContext::BaseResourceContext;
    ~CityMapResourceContext() override;

    std::shared_ptr<resource_manager::BaseResource> on_create_resource(const resource_manager::ResourceId& id) override;
};

// Folder of the city grids below the data root, bound to type 4003 by the start-up.
inline constexpr const char* kCityMapFolder = "pc/common/city";

// Registers a CityMapResourceContext for type 4003 on the manager's stream manager.
void register_city_map_context(resource_manager::ResourceContextManager& manager);

} // namespace cells_game
} // namespace kx
