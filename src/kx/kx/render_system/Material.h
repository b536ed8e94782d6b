#pragma once

#include "kx/resource_manager/BaseResource.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace kx {
namespace render_system {

class Effect;

// Named effects; drawing uses the first.
class Material : public resource_manager::BaseResource {
    KX_DECLARE_TYPE_ID();

public:
    struct EffectKey {
        std::string name;
        int32_t index = 0;

        friend bool operator<(const EffectKey& a, const EffectKey& b) {
            return a.name != b.name ? a.name < b.name : a.index < b.index;
        }
    };

    int32_t type_id() const override;

    // The effect drawing uses; empty for a material without effects.
    std::shared_ptr<Effect> first_effect() const;

    std::map<EffectKey, std::shared_ptr<Effect>> effects;
};

// The material {name, 1501, device index} through the resource manager.
std::shared_ptr<Material> material_by_name(const std::string& name, uint8_t device_index);

} // namespace render_system
} // namespace kx
