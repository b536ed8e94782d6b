#pragma once

#include "kx/graphics/PixelShader.h"

#include <cstdint>
#include <vector>

namespace kx {
namespace graphics_dx9 {

class GraphicsDevice;

// This device draws with fixed-function codes; a shader only keeps its
// registers and code, and never gets a native shader.
class PixelShader : public graphics::PixelShader {
public:
    explicit PixelShader(GraphicsDevice* device);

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
