#pragma once

// The device states the render system sets before drawing pictures; shared by
// the golden scenes and the frame benchmark. Header only, without gtest.

#include "kx/graphics/GraphicsDevice.h"

#include <utility>

namespace kx_test {

// Lighting from the material, no culling, alpha blending; stage 0 modulates
// the clamped, linearly filtered texture by the diffuse colour, stage 1 adds
// the texture factor; the view matrix maps window pixels to clip space.
inline void set_picture_states(kx::graphics::GraphicsDevice& device, int width, int height) {
    using namespace kx::graphics;
    device.set_render_state(RenderState::Lighting, RenderStateValue::True);
    device.set_render_state(RenderState::AmbientColor, RenderStateValue::WhiteAmbient);
    device.set_render_state(RenderState::Dithering, RenderStateValue::False);
    device.set_render_state(RenderState::SpecularEnable, RenderStateValue::False);
    device.set_render_state(RenderState::DiffuseMaterialSource, RenderStateValue::MaterialColorSource);
    device.set_render_state(RenderState::CullMode, RenderStateValue::CullNone);
    device.set_render_state(RenderState::AlphaBlendEnable, RenderStateValue::True);
    device.set_render_state(RenderState::SourceBlend, RenderStateValue::BlendSourceAlpha);
    device.set_render_state(RenderState::DestinationBlend, RenderStateValue::BlendInverseSourceAlpha);
    const std::pair<SamplerState, SamplerStateValue> stage0[] = {
        {SamplerState::AddressU, SamplerStateValue::AddressClamp},
        {SamplerState::AddressV, SamplerStateValue::AddressClamp},
        {SamplerState::MagnificationFilter, SamplerStateValue::FilterLinear},
        {SamplerState::MinificationFilter, SamplerStateValue::FilterLinear},
        {SamplerState::ColorOperation, SamplerStateValue::OperationModulate},
        {SamplerState::ColorArgument1, SamplerStateValue::ArgumentTexture},
        {SamplerState::ColorArgument2, SamplerStateValue::ArgumentDiffuse},
        {SamplerState::AlphaOperation, SamplerStateValue::OperationModulate},
        {SamplerState::AlphaArgument1, SamplerStateValue::ArgumentTexture},
        {SamplerState::AlphaArgument2, SamplerStateValue::ArgumentDiffuse},
    };
    for (const auto& s : stage0) device.set_sampler_state(0, s.first, s.second);
    const std::pair<SamplerState, SamplerStateValue> stage1[] = {
        {SamplerState::ColorOperation, SamplerStateValue::OperationAdd},
        {SamplerState::ColorArgument1, SamplerStateValue::ArgumentCurrent},
        {SamplerState::ColorArgument2, SamplerStateValue::ArgumentTextureFactor},
        {SamplerState::AlphaOperation, SamplerStateValue::OperationAdd},
        {SamplerState::AlphaArgument1, SamplerStateValue::ArgumentCurrent},
        {SamplerState::AlphaArgument2, SamplerStateValue::ArgumentTextureFactor},
    };
    for (const auto& s : stage1) device.set_sampler_state(1, s.first, s.second);
    const kx::mathematics::Matrix4x4<float> projection(2.0f / width, 0, 0, 0, 0, -2.0f / height, 0, 0, 0, 0, 1, 0,
                                                       -1, 1, 0, 1);
    device.set_view_matrix(projection);
}

} // namespace kx_test
