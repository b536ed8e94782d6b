/*
 * Moves render state from a DrawState to the GPU, each bind either filling shader constant
 * registers from r upward or setting up a fixed-function device. Material and world transform
 * choose between the two by asking the entry's device, and a shader without a device takes the
 * register path. Viewport and sampler information have register forms only. A bind whose shader or
 * source data is absent returns without writing, so the register keeps whatever it held before.
 */
#include "kx/graphics/BaseShader.h"
#include "kx/graphics/BaseTexture.h"
#include "kx/graphics/GraphicsDevice.h"
#include "kx/render_system/DrawState.h"
#include "kx/render_system/EffectPass.h"
#include "kx/render_system/InverseViewportDimensionsSemantic.h"
#include "kx/render_system/MaterialContext.h"
#include "kx/render_system/MaterialSemantic.h"
#include "kx/render_system/RenderContext.h"
#include "kx/render_system/SamplerInfoSemantic.h"
#include "kx/render_system/WorldTransformationSemantic.h"
#include "kx/render_system/shader_constants.h"

namespace kx {
namespace render_system {

using graphics::RenderState;
using graphics::RenderStateValue;
using graphics::SamplerState;
using graphics::SamplerStateValue;

// Takes four consecutive registers on the shader path, r to r + 3, so a semantic bound at 4
// occupies 4, 5, 6 and 7 and nothing else may be placed there. The fixed-function path ignores r
// and reaches the same result through device state.
void MaterialSemantic::bind(uint32_t r, DrawState& state, ShaderEntry& entry) {
    if (!entry.shader || !state.material_context) return;
    const MaterialContext& m = *state.material_context;
    graphics::GraphicsDevice* device = entry.shader->device();
    if (!device || !device->fixed_function()) {
        set_shader_constant_color(r, m.colour, *entry.shader);
        set_shader_constant_color(r + 1, m.specular_colour, *entry.shader);
        set_shader_constant_color(r + 2, m.constant_colour, *entry.shader);
        set_shader_constant_color(r + 3, m.additive_colour, *entry.shader);
        return;
    }
    device->set_render_state(RenderState::Lighting, RenderStateValue::True);
    device->set_render_state(RenderState::AmbientColor, RenderStateValue::WhiteAmbient);
    device->set_render_state(RenderState::Dithering, RenderStateValue::False);
    device->set_render_state(RenderState::SpecularEnable, RenderStateValue::False);
    device->set_render_state(RenderState::DiffuseMaterialSource, RenderStateValue::MaterialColorSource);
    // The first colour is plain white and the render state above sets white ambient light, so the
    // ambient part of the lighting does not tint m.colour.
    device->set_material(image::Color4f(1.0f, 1.0f, 1.0f, 1.0f), m.colour, m.specular_colour);
    // The texture factor is one value for the whole device; stage 1 below reads it as its second
    // argument, which is how the additive colour gets into the sum.
    device->set_texture_factor(m.additive_colour);
    // Stage 0: texture times the lit (material) colour; stage 1 adds the factor.
    device->set_sampler_state(0, SamplerState::ColorOperation, SamplerStateValue::OperationModulate);
    device->set_sampler_state(0, SamplerState::ColorArgument1, SamplerStateValue::ArgumentTexture);
    device->set_sampler_state(0, SamplerState::ColorArgument2, SamplerStateValue::ArgumentDiffuse);
    device->set_sampler_state(0, SamplerState::AlphaOperation, SamplerStateValue::OperationModulate);
    device->set_sampler_state(0, SamplerState::AlphaArgument1, SamplerStateValue::ArgumentTexture);
    device->set_sampler_state(0, SamplerState::AlphaArgument2, SamplerStateValue::ArgumentDiffuse);
    // Stage 1 takes the output of stage 0 as its current value. A texel of 0.5 with a material
    // colour of 0.8 leaves stage 0 as 0.4, and an additive colour of 0.1 makes it 0.5.
    device->set_sampler_state(1, SamplerState::ColorOperation, SamplerStateValue::OperationAdd);
    device->set_sampler_state(1, SamplerState::ColorArgument1, SamplerStateValue::ArgumentCurrent);
    device->set_sampler_state(1, SamplerState::ColorArgument2, SamplerStateValue::ArgumentTextureFactor);
    device->set_sampler_state(1, SamplerState::AlphaOperation, SamplerStateValue::OperationAdd);
    device->set_sampler_state(1, SamplerState::AlphaArgument1, SamplerStateValue::ArgumentCurrent);
    device->set_sampler_state(1, SamplerState::AlphaArgument2, SamplerStateValue::ArgumentTextureFactor);
}

void WorldTransformationSemantic::bind(uint32_t r, DrawState& state, ShaderEntry& entry) {
    if (!entry.shader) return;
    graphics::GraphicsDevice* device = entry.shader->device();
    if (!device || !device->fixed_function()) {
        set_shader_constant_matrix(r, *entry.shader, state.world_matrix);
        return;
    }
    // Fixed-function devices have no constant registers to fill, so the matrix goes into the view
    // transform and r is unused.
    device->set_view_matrix(state.world_projection());
}

void InverseViewportDimensionsSemantic::bind(uint32_t r, DrawState& state, ShaderEntry& entry) {
    if (!entry.shader || !state.render_context || !state.render_context->device()) return;
    const graphics::DeviceParameters& p = state.render_context->device()->parameters();
    const float w = float(p.width);
    const float h = float(p.height);
    // The reciprocals spare the shader a division: a 1280 by 720 device gives (1280, 720,
    // 0.00078125, 0.00138889).
    set_shader_constant_vector(r, *entry.shader, w, h, 1.0f / w, 1.0f / h);
}

void SamplerInfoSemantic::bind(uint32_t r, DrawState& state, ShaderEntry& entry) {
    // The slot is checked before it indexes the texture array, so a slot of kTextureSlots or more
    // writes nothing.
    if (!entry.shader || !state.material_context || texture_slot >= MaterialContext::kTextureSlots) return;
    const auto& texture = state.material_context->textures[texture_slot];
    if (!texture) return;
    const float w = float(texture->width());
    const float h = float(texture->height());
    // The last two values are half a texel in texture coordinates: a 256 by 128 texture gives
    // 0.001953125 and 0.00390625.
    set_shader_constant_vector(r, *entry.shader, w, h, 0.5f / w, 0.5f / h);
}

} // namespace render_system
} // namespace kx
