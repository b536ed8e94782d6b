#pragma once

#include "kx/graphics/graphics_types.h"
#include "kx/resource_manager/BaseResource.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace kx {
namespace graphics {
class BaseShader;
} // namespace graphics

namespace render_system {

class BaseEffectSemantic;
struct DrawState;

// A texture stage: which context texture it samples and how.
struct SamplerEntry {
    uint8_t stage = 0;
    uint32_t texture_slot = 0;
    std::vector<std::pair<graphics::SamplerState, graphics::SamplerStateValue>> states;
};

// A device shader with the semantics that fill its registers.
struct ShaderEntry {
    std::shared_ptr<graphics::BaseShader> shader;
    std::vector<std::pair<uint32_t, std::shared_ptr<BaseEffectSemantic>>> semantics;
};

// One pass of an effect: device state set in a fixed order, then one draw.
// Copies share the shaders and semantics.
class EffectPass : public resource_manager::BaseResource {
    KX_DECLARE_TYPE_ID();

public:
    int32_t type_id() const override;

    // Samplers, render states, shader bindings, then the draw state's primitive.
    void apply(DrawState& state);

    void add_shader(const std::shared_ptr<graphics::BaseShader>& shader);
    // The shader must have been added before; otherwise nothing is bound.
    void add_semantic(const std::shared_ptr<graphics::BaseShader>& shader, uint32_t register_index,
                      const std::shared_ptr<BaseEffectSemantic>& semantic);

    std::vector<SamplerEntry> samplers;
    std::vector<ShaderEntry> shaders;
    std::vector<std::pair<graphics::RenderState, graphics::RenderStateValue>> render_states;
    // Reported as the pass order of renderables; nothing sorts by it.
    int32_t order = 0;
};

} // namespace render_system
} // namespace kx
