/*
 * Keeps shader code bytes and uploads constant registers; on a fixed-function device both load and
 * apply do nothing. Otherwise load stores the bytes and then runs on_device_restored, while apply
 * sends the constants and takes any other shader off the device.
 */
#include "kx/graphics_dx9/GraphicsDevice.h"
#include "kx/graphics_dx9/PixelShader.h"
#include "kx/graphics_dx9/VertexShader.h"

#include <algorithm>
#include <iterator>

namespace kx {
namespace graphics_dx9 {

namespace {

std::vector<uint8_t> read_rest(std::istream& stream) {
    // Stream buffer iterators take raw bytes, whitespace included, from the current position to
    // the end.
    return std::vector<uint8_t>{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// Registers 0 to the highest in use, as floats; no more than exist.
uint32_t register_count(const graphics::BaseShader& shader) {
    const int64_t highest = shader.highest_register();
    if (highest < 0) return 0;
    // A highest register of 5 gives 6 registers, or 4 if only 4 constants exist. The 64-bit sum
    // keeps the + 1 from overflowing.
    const uint64_t wanted = static_cast<uint64_t>(highest) + 1;
    return static_cast<uint32_t>(std::min<uint64_t>(wanted, shader.constants().size()));
}

} // namespace

PixelShader::PixelShader(GraphicsDevice* device) : graphics::PixelShader(device), m_dx9_device(device) {}

void PixelShader::apply() {
    const auto& device = m_dx9_device->native_device();
    if (m_dx9_device->fixed_function() || !device) return;
    // The constants go out on each call, even when the current shader does not change.
    device->set_pixel_shader_constants(0, constants().front().data(), register_count(*this));
    // No native shader is ever made, so the current one stays none.
    if (native_shader() != m_dx9_device->current_pixel_shader().get()) {
        device->set_pixel_shader(nullptr);
        m_dx9_device->set_current_pixel_shader(nullptr);
    }
}

void PixelShader::load(std::istream& stream) {
    // The stream is left unread here, so its position does not move.
    if (m_dx9_device->fixed_function()) return;
    m_code = read_rest(stream);
    on_device_restored();
}

void PixelShader::on_device_lost() { set_native_shader(nullptr); }

VertexShader::VertexShader(GraphicsDevice* device) : graphics::VertexShader(device), m_dx9_device(device) {}

void VertexShader::apply() {
    const auto& device = m_dx9_device->native_device();
    if (m_dx9_device->fixed_function() || !device) return;
    device->set_vertex_shader_constants(0, constants().front().data(), register_count(*this));
    // The device and its record of the current shader change together, so the next comparison
    // matches what is really set.
    if (native_shader() != m_dx9_device->current_vertex_shader().get()) {
        device->set_vertex_shader(nullptr);
        m_dx9_device->set_current_vertex_shader(nullptr);
    }
}

void VertexShader::load(std::istream& stream) {
    if (m_dx9_device->fixed_function()) return;
    m_code = read_rest(stream);
    on_device_restored();
}

void VertexShader::on_device_lost() { set_native_shader(nullptr); }

} // namespace graphics_dx9
} // namespace kx
