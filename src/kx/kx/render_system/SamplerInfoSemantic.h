#pragma once

#include "kx/render_system/BaseEffectSemantic.h"

namespace kx {
namespace render_system {

// One register: (width, height, 0.5/width, 0.5/height) of the texture in a
// slot of the drawable's material context.
class SamplerInfoSemantic : public BaseEffectSemantic {
public:
    explicit SamplerInfoSemantic(uint32_t texture_slot = 0) : BaseEffectSemantic(1), texture_slot(texture_slot) {}
    void bind(uint32_t register_index, DrawState& state, ShaderEntry& entry) override;

    uint32_t texture_slot;
};

} // namespace render_system
} // namespace kx
