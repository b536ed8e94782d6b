/*
 * Both default handlers throw what make_unreachable builds, so a texture class that can receive
 * either call has to override it.
 */
#include "kx/graphics/BaseTexture.h"

#include "kx/Exception.h"

namespace kx {
namespace graphics {

void BaseTexture::on_save_texture(uint32_t, uint32_t, uint32_t, uint32_t) {
    throw make_unreachable("BaseTexture", 111, "BaseTexture::on_save_texture");
}

void BaseTexture::on_load_dds(std::istream&) { throw make_unreachable("BaseTexture", 116, "BaseTexture::on_load_dds"); }

} // namespace graphics
} // namespace kx
