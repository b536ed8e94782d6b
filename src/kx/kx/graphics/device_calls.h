#pragma once

#include "kx/graphics/BaseTexture.h"
#include "kx/graphics/GraphicsDevice.h"
#include "kx/graphics/PixelShader.h"
#include "kx/graphics/VertexShader.h"
#include "kx/image/Image.h"
#include "kx/mathematics/Vector2.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kx {
namespace graphics {

// One device operation each, on a device that may be missing (then the
// result is empty, or the request itself for the display mode).
std::shared_ptr<PixelShader> create_pixel_shader_call(GraphicsDevice* device);
std::shared_ptr<VertexShader> create_vertex_shader_call(GraphicsDevice* device);
std::shared_ptr<BaseTexture> create_texture_call(GraphicsDevice* device);
mathematics::Vector2l closest_display_mode_call(GraphicsDevice* device, const mathematics::Vector2l& requested);
std::shared_ptr<image::Image> capture_back_buffer_call(GraphicsDevice* device, const mathematics::Vector2l& origin,
                                                       const mathematics::Vector2l& size);

// The device at an index of the process-wide device list; null when none.
GraphicsDevice* device_at(uint8_t index);

// The texture {name, 1002, device index} from the resource manager; empty
// when none can be made.
std::shared_ptr<BaseTexture> texture_by_name(const std::string& name, uint8_t device_index);

} // namespace graphics
} // namespace kx
