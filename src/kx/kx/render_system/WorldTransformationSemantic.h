#pragma once

#include "kx/render_system/BaseEffectSemantic.h"

namespace kx {
namespace render_system {

// The world matrix: four shader registers, or the device's view matrix set to
// the cached world-projection product on the fixed-function path.
class WorldTransformationSemantic : public BaseEffectSemantic {
public:
    WorldTransformationSemantic() : BaseEffectSemantic(4) {}
    void bind(uint32_t register_index, DrawState& state, ShaderEntry& entry) override;
};

} // namespace render_system
} // namespace kx
