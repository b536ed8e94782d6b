#pragma once

#include "platform/soft_device/Texture.h"

#include <array>
#include <cstdint>
#include <memory>

namespace kx {
namespace graphics_dx {

// The last render states, stage states and textures a Direct3D device set, so
// that setting the same again makes no native call.
class StateCaches {
public:
    static constexpr uint32_t kStages = 16;

    StateCaches() { reset(); }

    // Forgets everything, as after a reset of the native device.
    void reset() {
        m_render_states.fill(kNothing);
        for (auto& stage : m_sampler_states) stage.fill(kNothing);
        for (auto& texture : m_textures) texture.reset();
    }

    // True, and recorded, when the value differs from the cached one. Indices
    // outside the tables are never cached and answer false.
    bool change_render_state(uint32_t state, uint32_t value) {
        if (state >= 256 || m_render_states[state] == value) return false;
        m_render_states[state] = value;
        return true;
    }
    bool change_sampler_state(uint32_t stage, uint32_t state, uint32_t value) {
        if (stage >= kStages || state >= 256 || m_sampler_states[stage][state] == value) return false;
        m_sampler_states[stage][state] = value;
        return true;
    }
    // The bound textures are held, so that a texture made at a freed one's
    // address is never taken for it.
    bool change_texture(uint32_t stage, const std::shared_ptr<platform::soft_device::Texture>& texture) {
        if (stage >= kStages || m_textures[stage] == texture) return false;
        m_textures[stage] = texture;
        return true;
    }

private:
    static constexpr uint32_t kNothing = 0xFFFFFFFF;

    std::array<uint32_t, 256> m_render_states;
    std::array<std::array<uint32_t, 256>, kStages> m_sampler_states;
    std::array<std::shared_ptr<platform::soft_device::Texture>, kStages> m_textures;
};

} // namespace graphics_dx
} // namespace kx
