#pragma once

#include "kx/graphics/VertexShader.h"

#include <cstdint>
#include <vector>

namespace kx {
namespace graphics_dx9 {

class GraphicsDevice;

// As the pixel shader: registers and code, never a native shader.
class VertexShader : public graphics::VertexShader {
public:
    explicit VertexShader(GraphicsDevice* device);

    void apply() override;
    void load(std::istream& stream) override;
    void on_device_lost() override;

    const std::vector<uint8_t>& code() const { return m_code; }

private:
    GraphicsDevice* m_dx9_device;
    std::vector<uint8_t> m_code;
};

} // namespace graphics_dx9
} // namespace kx
