/*
 * Carries out one pass of an effect on a draw state. The add methods build the list of shader
 * entries; apply then goes through samplers, render states and shader entries before it draws.
 * Semantics receive the draw state and their shader entry, so one pass can serve many drawables
 * with different values.
 */
#include "kx/render_system/EffectPass.h"

#include "kx/graphics/BasePrimitive.h"
#include "kx/graphics/BaseShader.h"
#include "kx/graphics/GraphicsDevice.h"
#include "kx/render_system/BaseEffectSemantic.h"
#include "kx/render_system/DrawState.h"
#include "kx/render_system/MaterialContext.h"
#include "kx/render_system/RenderContext.h"

namespace kx {
namespace render_system {

KX_DEFINE_TYPE_ID(EffectPass);

int32_t EffectPass::type_id() const { return s_type_id; }

void EffectPass::apply(DrawState& state) {
    graphics::GraphicsDevice* device =
        state.render_context ? state.render_context->device().get() : nullptr;
    if (device) {
        static const std::shared_ptr<graphics::BaseTexture> kNoTexture;
        for (const SamplerEntry& sampler : samplers) {
            // Valid slots are 0 to 4. A larger slot or a missing context sets an empty texture, so
            // the stage does not go on sampling the one from an earlier draw.
            const bool has_slot = state.material_context && sampler.texture_slot < MaterialContext::kTextureSlots;
            device->set_texture(has_slot ? state.material_context->textures[sampler.texture_slot] : kNoTexture,
                                sampler.stage);
            for (const auto& pair : sampler.states) device->set_sampler_state(sampler.stage, pair.first, pair.second);
        }
        for (const auto& pair : render_states) device->set_render_state(pair.first, pair.second);
    }
    // Runs even without a device. An entry with an empty shader is skipped together with its
    // semantics.
    for (ShaderEntry& entry : shaders) {
        if (!entry.shader) continue;
        for (auto& binding : entry.semantics) {
            if (binding.second) binding.second->bind(binding.first, state, entry);
        }
        entry.shader->apply();
    }
    if (state.primitive) state.primitive->draw();
}

void EffectPass::add_shader(const std::shared_ptr<graphics::BaseShader>& shader) {
    ShaderEntry entry;
    entry.shader = shader;
    shaders.push_back(std::move(entry));
}

void EffectPass::add_semantic(const std::shared_ptr<graphics::BaseShader>& shader, uint32_t register_index,
                              const std::shared_ptr<BaseEffectSemantic>& semantic) {
    // Matches by pointer and stops at the first hit, so a shader added twice gets its semantics on
    // the earlier entry.
    for (ShaderEntry& entry : shaders) {
        if (entry.shader == shader) {
            entry.semantics.emplace_back(register_index, semantic);
            return;
        }
    }
}

} // namespace render_system
} // namespace kx
