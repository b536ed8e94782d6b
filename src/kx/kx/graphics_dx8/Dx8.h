#pragma once

#include "kx/graphics/DeviceParameters.h"
#include "kx/graphics/graphics_types.h"
#include "kx/graphics/native_state_tables.h"
#include "kx/graphics_dx/dds_format.h"
#include "kx/graphics_dx/draw_rule.h"
#include "platform/direct3d8/Direct3D8.h"

#include <cstdint>
#include <memory>

namespace kx {
namespace graphics_dx8 {

class GraphicsDevice;
class Texture;
class CubeTexture;
class VertexBuffer;
class IndexBuffer;
class Primitive;
class RenderTargetSet;
class PixelShader;
class VertexShader;

// The adapter ordinal of a DisplayAdapter: 0 and 1; anything else is the
// unreachable-point error.
uint32_t to_dx8(graphics::DisplayAdapter adapter);

// The native format of a TextureFormat on this device.
platform::direct3d8::Format texture_format_to_dx8(graphics::TextureFormat format);

// This plug-in as the Direct3D code it shares with the Direct3D 9 plug-in sees
// it: the native interface, the form each native call takes here, and the
// plug-in's own classes.
struct Dx8 {
    using Device = GraphicsDevice;
    using Texture = graphics_dx8::Texture;
    using CubeTexture = graphics_dx8::CubeTexture;
    using VertexBuffer = graphics_dx8::VertexBuffer;
    using IndexBuffer = graphics_dx8::IndexBuffer;
    using Primitive = graphics_dx8::Primitive;
    using RenderTargetSet = graphics_dx8::RenderTargetSet;
    using PixelShader = graphics_dx8::PixelShader;
    using VertexShader = graphics_dx8::VertexShader;

    using Direct3D = platform::direct3d8::Direct3D8;
    using NativeDevice = platform::direct3d8::Device;
    // Native shader handles; 0 is none.
    using PixelShaderHandle = uint32_t;
    using VertexShaderHandle = uint32_t;

    // A new device is cleared of colour only.
    static constexpr uint32_t kFirstClear = graphics::kClearColor;
    // This device keeps no texture-memory count.
    static constexpr bool kCountsTextureMemory = false;
    // texture_size follows the capabilities of the adapter, read before the device is made.
    static constexpr bool kTextureSizeOnAdapterCaps = true;

    static uint32_t adapter(const graphics::DeviceParameters& parameters) {
        return to_dx8(static_cast<graphics::DisplayAdapter>(parameters.adapter));
    }
    // The unreachable-point error for any other type.
    static uint32_t primitive_type(graphics::PrimitiveType type);
    static platform::direct3d8::Format texture_format(graphics::TextureFormat format) {
        return texture_format_to_dx8(format);
    }
    // The shorter lists of this version.
    static const graphics_dx::DdsFormats& dds_formats() { return graphics_dx::kDx8DdsFormats; }
    // The native vertex buffer carries the fixed-function code of its format.
    static uint32_t buffer_vertex_code(graphics::VertexFormat format) {
        return graphics_dx::fixed_function_code(format);
    }

    static void back_buffer(NativeDevice& device, std::shared_ptr<platform::direct3d8::Surface>& surface) {
        device.get_back_buffer(0, surface);
    }
    // The one colour target; the depth-stencil surface is detached. A null
    // target keeps the current one.
    static void set_colour_target(NativeDevice& device, const std::shared_ptr<platform::direct3d8::Surface>& surface) {
        device.set_render_target(surface, nullptr);
    }
    // Every sampler setting is a texture-stage state in this version.
    static void set_sampler_state(NativeDevice& device, uint32_t stage, uint32_t state, uint32_t value) {
        device.set_texture_stage_state(stage, graphics::dx8_sampler_state_table()[state], value);
    }
    // Stream 0; no vertex shader is set with it.
    static void set_stream_source(NativeDevice& device,
                                  const std::shared_ptr<platform::direct3d8::VertexBuffer>& buffer, uint32_t stride) {
        device.set_stream_source(0, buffer, stride);
    }
    // The base vertex goes with the index source: 0.
    static void set_indices(NativeDevice& device, const std::shared_ptr<platform::direct3d8::IndexBuffer>& buffer) {
        device.set_indices(buffer, 0);
    }
    static void draw_indexed_triangles(NativeDevice& device, uint32_t vertex_count, uint32_t triangle_count) {
        device.draw_indexed_primitive(platform::direct3d8::primitive::kTriangleList, 0, vertex_count, 0,
                                      triangle_count);
    }
};

} // namespace graphics_dx8
} // namespace kx
