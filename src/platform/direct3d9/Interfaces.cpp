#include "platform/direct3d9/Buffers.h"
#include "platform/direct3d9/Device.h"
#include "platform/direct3d9/Direct3D9.h"
#include "platform/direct3d9/Surface.h"
#include "platform/direct3d9/Texture.h"

// The interfaces' destructors live here so that their type information is
// this library's, shared by the plug-in and by the test doubles.
namespace platform {
namespace direct3d9 {

Surface::~Surface() = default;
Texture::~Texture() = default;
VertexBuffer::~VertexBuffer() = default;
IndexBuffer::~IndexBuffer() = default;
VertexDeclaration::~VertexDeclaration() = default;
PixelShader::~PixelShader() = default;
VertexShader::~VertexShader() = default;
Device::~Device() = default;
Direct3D9::~Direct3D9() = default;

} // namespace direct3d9
} // namespace platform
