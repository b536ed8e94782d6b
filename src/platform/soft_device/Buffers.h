#pragma once

#include "platform/soft_device/Api.h"
#include "platform/soft_device/Types.h"

#include <vector>

namespace platform {
namespace soft_device {

// Vertex memory a draw can read from stream 0.
class KX_SOFT_DEVICE_API VertexBuffer {
public:
    virtual ~VertexBuffer();

    virtual uint32_t length() const = 0;
    // Size 0 locks from offset to the end.
    virtual Result lock(uint32_t offset, uint32_t size, void*& data, uint32_t flags) = 0;
    virtual Result unlock() = 0;
};

// 16-bit index memory.
class KX_SOFT_DEVICE_API IndexBuffer {
public:
    virtual ~IndexBuffer();

    virtual uint32_t length() const = 0;
    virtual Result lock(uint32_t offset, uint32_t size, void*& data, uint32_t flags) = 0;
    virtual Result unlock() = 0;
};

// A vertex layout described by elements.
class KX_SOFT_DEVICE_API VertexDeclaration {
public:
    virtual ~VertexDeclaration();

    // Without the end marker.
    virtual const std::vector<VertexElement>& elements() const = 0;
};

// Programmable stages; this device never makes one, but states may name none.
class KX_SOFT_DEVICE_API PixelShader {
public:
    virtual ~PixelShader();
};

class KX_SOFT_DEVICE_API VertexShader {
public:
    virtual ~VertexShader();
};

} // namespace soft_device
} // namespace platform
