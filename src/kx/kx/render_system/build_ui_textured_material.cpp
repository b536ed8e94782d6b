/*
 * Builds the UI material in code: one effect named "default" with a single pass. The pass gets a
 * pixel and a vertex shader with their semantics, then render states and one sampler, and is
 * copied into the effect at the end. Each call makes new objects, so callers may change the result
 * without touching another material.
 */
#include "kx/render_system/build_ui_textured_material.h"

#include "kx/graphics/GraphicsDevice.h"
#include "kx/graphics/GraphicsDeviceContext.h"
#include "kx/graphics/PixelShader.h"
#include "kx/graphics/VertexShader.h"
#include "kx/render_system/Effect.h"
#include "kx/render_system/InverseViewportDimensionsSemantic.h"
#include "kx/render_system/Material.h"
#include "kx/render_system/MaterialSemantic.h"
#include "kx/render_system/WorldTransformationSemantic.h"
#include "kx/resource_manager/ResourceType.h"

namespace kx {
namespace render_system {

using graphics::RenderState;
using graphics::RenderStateValue;
using graphics::SamplerState;
using graphics::SamplerStateValue;

std::shared_ptr<Material> build_ui_textured_material() {
    auto material = std::make_shared<Material>();
    material->set_id(resource_manager::ResourceId("ui_textured_2d.rm", resource_manager::ResourceType::Material, 0));
    auto effect = std::make_shared<Effect>();
    effect->set_id(resource_manager::ResourceId("ui_textured_2d.re", resource_manager::ResourceType::Effect, 0));
    material->effects[Material::EffectKey{"default", 0}] = effect;

    EffectPass pass;
    // Whatever device index was asked for, the shaders come from the first device.
    std::shared_ptr<graphics::GraphicsDeviceContext> devices = graphics::graphics_device_context();
    graphics::GraphicsDevice* device = devices ? devices->device(0) : nullptr;
    // Without a device the material is still returned, but its pass has no shaders and none are
    // added later here.
    if (device) {
        std::shared_ptr<graphics::BaseShader> pixel = device->create_pixel_shader();
        // The shader has to be in the pass before its semantics are added, as add_semantic looks
        // it up there.
        pass.add_shader(pixel);
        pass.add_semantic(pixel, 0, std::make_shared<MaterialSemantic>());
        std::shared_ptr<graphics::BaseShader> vertex = device->create_vertex_shader();
        pass.add_shader(vertex);
        pass.add_semantic(vertex, 0, std::make_shared<WorldTransformationSemantic>());
        // The world matrix takes registers 0 to 3, so the viewport dimensions start at 4.
        pass.add_semantic(vertex, 4, std::make_shared<InverseViewportDimensionsSemantic>());
    }
    pass.order = 16;
    // Depth is neither tested nor written, so later draws cover earlier ones, and both windings
    // are visible. Blending weighs by source alpha: a source of 1.0 with alpha 0.25 over 0.2 gives
    // 0.25 + 0.15 = 0.4.
    pass.render_states = {
        {RenderState::CullMode, RenderStateValue::CullNone},
        {RenderState::DepthWriteEnable, RenderStateValue::False},
        {RenderState::DepthComparison, RenderStateValue::CompareAlways},
        {RenderState::AlphaBlendEnable, RenderStateValue::True},
        {RenderState::SourceBlend, RenderStateValue::BlendSourceAlpha},
        {RenderState::DestinationBlend, RenderStateValue::BlendInverseSourceAlpha},
    };
    SamplerEntry sampler;
    sampler.stage = 0;
    sampler.texture_slot = 0;
    // Clamping keeps linear filtering at one edge of the texture from mixing in texels of the
    // opposite edge.
    sampler.states = {
        {SamplerState::MinificationFilter, SamplerStateValue::FilterLinear},
        {SamplerState::MipFilter, SamplerStateValue::FilterLinear},
        {SamplerState::MagnificationFilter, SamplerStateValue::FilterLinear},
        {SamplerState::AddressU, SamplerStateValue::AddressClamp},
        {SamplerState::AddressV, SamplerStateValue::AddressClamp},
    };
    pass.samplers.push_back(sampler);
    // The effect stores a copy, so the pass must be complete here; later changes to the local one
    // would not reach the material.
    effect->passes.push_back(pass);
    return material;
}

} // namespace render_system
} // namespace kx
