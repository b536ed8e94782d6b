#pragma once

#include "kx/render_system/BaseEffectSemantic.h"

namespace kx {
namespace render_system {

// Colours of the drawable's material context: four shader registers, or the
// device material, texture factor and texture-stage operations that give
// texture x colour + additive colour on the fixed-function path.
class MaterialSemantic : public BaseEffectSemantic {
public:
    MaterialSemantic() : BaseEffectSemantic(4) {}
    void bind(uint32_t register_index, DrawState& state, ShaderEntry& entry) override;
};

} // namespace render_system
} // namespace kx
