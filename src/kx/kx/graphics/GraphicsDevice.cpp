/*
 * Supplies the optional half of the device interface: a plug-in that needs no scene bracketing,
 * restoring or named contexts inherits empty steps and counts as ready.
 */
#include "kx/graphics/GraphicsDevice.h"

namespace kx {
namespace graphics {

GraphicsDevice::GraphicsDevice(GraphicsDeviceContext* context) : m_context(context) {}

GraphicsDevice::~GraphicsDevice() = default;

bool GraphicsDevice::is_ready() { return true; }
void GraphicsDevice::restore() {}
void GraphicsDevice::begin_scene() {}
void GraphicsDevice::end_scene() {}
void GraphicsDevice::create_context(const std::string&) {}
void GraphicsDevice::make_context_current(const std::string&) {}
void GraphicsDevice::set_shared_context(const std::string&) {}
void GraphicsDevice::share_contexts() {}
void GraphicsDevice::release_current_context() {}

uint32_t GraphicsDevice::texture_size(uint32_t n) { return power_of_two_texture_size(n); }

std::shared_ptr<image::Image> GraphicsDevice::capture_back_buffer(const mathematics::Vector2l&,
                                                                  const mathematics::Vector2l&) {
    return nullptr;
}

uint32_t power_of_two_texture_size(uint32_t n) {
    // No power of two of 32 bits reaches such an n; doubling would wrap to 0 and never end.
    if (n > 0x80000000u) return n;
    // Starting at 2 gives 2 for an n of 0, 1 or 2, while 5 passes through 2 and 4 to 8. After the
    // guard above the result is at most 0x80000000, so the narrowing cast loses nothing.
    uint64_t size = 2;
    while (size < n) size *= 2;
    return static_cast<uint32_t>(size);
}

} // namespace graphics
} // namespace kx
