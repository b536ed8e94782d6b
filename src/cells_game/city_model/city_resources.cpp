/*
 * Fetches a city grid by name through the resource manager, emptying the context that serves grids
 * before asking for one.
 */
#include "cells_game/city_model/city_resources.h"

#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ResourceType.h"

namespace kx {
namespace cells_game {

std::shared_ptr<CityMap> get_city_map(const std::string& name) {
    std::shared_ptr<resource_manager::ResourceContextManager> manager = resource_manager::resource_context_manager();
    if (!manager) {
        return {};
    }
    if (std::shared_ptr<resource_manager::BaseResourceContext> context =
            manager->context_for_type(resource_manager::CityMap)) {
        context->remove_device_resources(0);
    }
    // The cast checks nothing at run time: it relies on the CityMap type in the id. An empty
    // result stays empty.
    return std::static_pointer_cast<CityMap>(manager->get(resource_manager::ResourceId(name, resource_manager::CityMap, 0)));
}

} // namespace cells_game
} // namespace kx
