#pragma once

#include "kx/render_system/BaseEffectSemantic.h"

namespace kx {
namespace render_system {

// One register: (width, height, 1/width, 1/height) of the drawing device.
class InverseViewportDimensionsSemantic : public BaseEffectSemantic {
public:
    InverseViewportDimensionsSemantic() : BaseEffectSemantic(1) {}
    void bind(uint32_t register_index, DrawState& state, ShaderEntry& entry) override;
};

} // namespace render_system
} // namespace kx
