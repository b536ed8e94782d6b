/*
 * Shader objects for callers that expect a pixel and a vertex shader: construction hands the
 * device to the base class, while apply, load and on_device_lost return at once, so load leaves
 * its stream unread.
 */
#pragma once

#include "kx/graphics/PixelShader.h"
#include "kx/graphics/VertexShader.h"

namespace kx {
namespace graphics_ogl {

// Register holders; this device draws without shaders.
class PixelShader : public graphics::PixelShader {
public:
    explicit PixelShader(graphics::GraphicsDevice* device) : graphics::PixelShader(device) {}
    void apply() override {}
    void load(std::istream&) override {}
    void on_device_lost() override {}
};

class VertexShader : public graphics::VertexShader {
public:
    explicit VertexShader(graphics::GraphicsDevice* device) : graphics::VertexShader(device) {}
    void apply() override {}
    void load(std::istream&) override {}
    void on_device_lost() override {}
};

} // namespace graphics_ogl
} // namespace kx
