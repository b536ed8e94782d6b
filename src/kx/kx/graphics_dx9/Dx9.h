#pragma once

#include "kx/graphics/DeviceParameters.h"
#include "kx/graphics/graphics_types.h"
#include "kx/graphics/native_state_tables.h"
#include "kx/graphics_dx/dds_format.h"
#include "kx/graphics_dx9/texture_format_to_dx9.h"
#include "platform/direct3d9/Direct3D9.h"

#include <cstdint>
#include <memory>

namespace kx {
namespace graphics_dx9 {

class GraphicsDevice;
class Texture;
class CubeTexture;
class VertexBuffer;
class IndexBuffer;
class Primitive;
class RenderTargetSet;
class PixelShader;
class VertexShader;

// This plug-in as the Direct3D code it shares with the Direct3D 8 plug-in sees
// it: the native interface, the form each native call takes here, and the
// plug-in's own classes.
struct Dx9 {
    using Device = GraphicsDevice;
    using Texture = graphics_dx9::Texture;
    using CubeTexture = graphics_dx9::CubeTexture;
    using VertexBuffer = graphics_dx9::VertexBuffer;
    using IndexBuffer = graphics_dx9::IndexBuffer;
    using Primitive = graphics_dx9::Primitive;
    using RenderTargetSet = graphics_dx9::RenderTargetSet;
    using PixelShader = graphics_dx9::PixelShader;
    using VertexShader = graphics_dx9::VertexShader;

    using Direct3D = platform::direct3d9::Direct3D9;
    using NativeDevice = platform::direct3d9::Device;
    using PixelShaderHandle = std::shared_ptr<platform::direct3d9::PixelShader>;
    using VertexShaderHandle = std::shared_ptr<platform::direct3d9::VertexShader>;

    // A new device is cleared of colour, depth and stencil.
    static constexpr uint32_t kFirstClear =
        graphics::kClearColor | graphics::kClearDepth | graphics::kClearStencil;
    static constexpr bool kCountsTextureMemory = true;
    // texture_size follows the capabilities of the device once it is made.
    static constexpr bool kTextureSizeOnAdapterCaps = false;

    // Always the default adapter: the parameters' adapter is not asked.
    static uint32_t adapter(const graphics::DeviceParameters&) { return 0; }
    // The unreachable-point error for any other type.
    static uint32_t primitive_type(graphics::PrimitiveType type);
    static platform::direct3d9::Format texture_format(graphics::TextureFormat format) {
        return texture_format_to_dx9(format);
    }
    static const graphics_dx::DdsFormats& dds_formats() { return graphics_dx::kDx9DdsFormats; }
    // The native vertex buffer carries no fixed-function code; the buffer sets
    // the vertex source when it is applied.
    static uint32_t buffer_vertex_code(graphics::VertexFormat) { return 0; }

    static void back_buffer(NativeDevice& device, std::shared_ptr<platform::direct3d9::Surface>& surface) {
        device.get_back_buffer(0, 0, surface);
    }
    static void set_colour_target(NativeDevice& device, const std::shared_ptr<platform::direct3d9::Surface>& surface) {
        device.set_render_target(0, surface);
    }
    // States below ColorArgument0 are sampler states here, the rest texture-stage states.
    static void set_sampler_state(NativeDevice& device, uint32_t stage, uint32_t state, uint32_t value) {
        const uint32_t native_state = graphics::dx9_sampler_state_table()[state];
        if (state < static_cast<uint32_t>(graphics::SamplerState::ColorArgument0)) {
            device.set_sampler_state(stage, native_state, value);
        } else {
            device.set_texture_stage_state(stage, native_state, value);
        }
    }
    static void set_stream_source(NativeDevice& device,
                                  const std::shared_ptr<platform::direct3d9::VertexBuffer>& buffer, uint32_t stride) {
        device.set_stream_source(0, buffer, 0, stride);
    }
    static void set_indices(NativeDevice& device, const std::shared_ptr<platform::direct3d9::IndexBuffer>& buffer) {
        device.set_indices(buffer);
    }
    // Base vertex 0, from the first index.
    static void draw_indexed_triangles(NativeDevice& device, uint32_t vertex_count, uint32_t triangle_count) {
        device.draw_indexed_primitive(platform::direct3d9::primitive::kTriangleList, 0, 0, vertex_count, 0,
                                      triangle_count);
    }
};

} // namespace graphics_dx9
} // namespace kx
