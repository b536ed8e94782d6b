/*
 * Makes a city grid for a resource id, fills it from that id's input stream, and installs the
 * maker in a resource manager under the CityMap type.
 */
#include "cells_game/city_model/CityMapResourceContext.h"

#include "cells_game/city_model/CityMap.h"
#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ResourceType.h"

namespace kx {
namespace cells_game {

CityMapResourceContext::~CityMapResourceContext() = default;

std::shared_ptr<resource_manager::BaseResource> CityMapResourceContext::on_create_resource(
    const resource_manager::ResourceId& id) {
    auto grid = std::make_shared<CityMap>();
    grid->set_id(id);
    std::shared_ptr<std::istream> stream = stream_manager()->open_input_stream(id);
    // A null stream skips only the loading, so the caller still gets a grid, with the cells its
    // constructor set.
    if (stream) {
        load_from_stream(*grid, id, *stream);
    }
    return grid;
}

void register_city_map_context(resource_manager::ResourceContextManager& manager) {
    manager.set_context(resource_manager::CityMap,
                        std::make_shared<CityMapResourceContext>(manager.stream_manager()));
}

} // namespace cells_game
} // namespace kx
