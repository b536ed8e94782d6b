#pragma once

#include "kx/graphics/DeviceResource.h"

#include <array>
#include <cstdint>
#include <vector>

namespace kx {
namespace graphics {

// Constant registers of a shader, written by the render system and uploaded
// by apply (registers 0 to the highest in use).
class BaseShader : public DeviceResource {
public:
    using Register = std::array<float, 4>;

    BaseShader(GraphicsDevice* device, uint32_t register_count)
        : DeviceResource(device), m_constants(register_count, Register{0.0f, 0.0f, 0.0f, 0.0f}) {}

    virtual void apply() = 0;

    std::vector<Register>& constants() { return m_constants; }
    const std::vector<Register>& constants() const { return m_constants; }
    int32_t highest_register() const { return m_highest_register; }
    void set_highest_register(int32_t index) { m_highest_register = index; }
    void* native_shader() const { return m_native_shader; }

protected:
    void set_native_shader(void* shader) { m_native_shader = shader; }

private:
    std::vector<Register> m_constants;
    int32_t m_highest_register = 0;
    void* m_native_shader = nullptr;
};

} // namespace graphics
} // namespace kx
