#include "platform/soft_device/Buffers.h"
#include "platform/soft_device/Device.h"
#include "platform/soft_device/Surface.h"
#include "platform/soft_device/Texture.h"

// The interfaces' destructors live here so that their type information is
// the stand-in library's, shared by its plug-in and by the test doubles.
namespace platform {
namespace soft_device {

Surface::~Surface() = default;
Texture::~Texture() = default;
VertexBuffer::~VertexBuffer() = default;
IndexBuffer::~IndexBuffer() = default;
VertexDeclaration::~VertexDeclaration() = default;
PixelShader::~PixelShader() = default;
VertexShader::~VertexShader() = default;
Device::~Device() = default;

} // namespace soft_device
} // namespace platform
