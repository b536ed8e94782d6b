#pragma once

#include "kx/graphics/DeviceResource.h"

namespace kx {
namespace graphics {

class BasePrimitive : public DeviceResource {
public:
    explicit BasePrimitive(GraphicsDevice* device) : DeviceResource(device) {}

    // Draws the whole primitive.
    virtual void draw() = 0;
};

} // namespace graphics
} // namespace kx
