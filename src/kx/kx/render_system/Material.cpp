/*
 * Holds the effects of a material and looks materials up by name. The effect map is sorted by name
 * and then index, and that order alone decides which effect is used for drawing.
 */
#include "kx/render_system/Material.h"

#include "kx/render_system/Effect.h"
#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ResourceType.h"

namespace kx {
namespace render_system {

KX_DEFINE_TYPE_ID(Material);

int32_t Material::type_id() const { return s_type_id; }

std::shared_ptr<Effect> Material::first_effect() const {
    // The smallest key wins, not the effect added first: {"a", 5} comes before {"default", 0}.
    return effects.empty() ? std::shared_ptr<Effect>() : effects.begin()->second;
}

std::shared_ptr<Material> material_by_name(const std::string& name, uint8_t device_index) {
    return std::dynamic_pointer_cast<Material>(resource_manager::get_resource(
        resource_manager::ResourceId(name, resource_manager::ResourceType::Material, device_index)));
}

} // namespace render_system
} // namespace kx
