#pragma once

#include <GL/gl.h>

namespace kx {
namespace graphics_ogl {

// The multitexture entry point, fetched by initialize and kept for the process.
using ActiveTextureFunction = void (*)(GLenum unit);
ActiveTextureFunction active_texture();
void set_active_texture(ActiveTextureFunction function);

} // namespace graphics_ogl
} // namespace kx
