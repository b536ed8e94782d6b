#pragma once

#include "kx/graphics/PixelShader.h"
#include "kx/graphics/VertexShader.h"

namespace kx {
namespace graphics_dx8 {

class GraphicsDevice;

// Register holders: this device draws with fixed-function codes only, so
// applying, loading and device loss do nothing.
class PixelShader : public graphics::PixelShader {
public:
    explicit PixelShader(GraphicsDevice* device);
    void apply() override {}
    void load(std::istream&) override {}
    void on_device_lost() override {}
};

class VertexShader : public graphics::VertexShader {
public:
    explicit VertexShader(GraphicsDevice* device);
    void apply() override {}
    void load(std::istream&) override {}
    void on_device_lost() override {}
};

} // namespace graphics_dx8
} // namespace kx
