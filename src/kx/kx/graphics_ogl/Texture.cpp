/*
 * Keeps one OpenGL texture and a memory copy of its level that is filled between lock and unlock.
 * create makes the name and zero-filled storage, lock prepares the copy, write_pixels patches
 * rectangles in it without touching OpenGL, and unlock sends the whole copy to the driver. lock,
 * write_pixels and unlock return without effect when the step before them is missing. The OpenGL
 * calls act on whichever context is current on the calling thread, so lock and unlock need one
 * there.
 */
#include "kx/graphics_ogl/Texture.h"

#include "kx/graphics_ogl/GraphicsDevice.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>

namespace kx {
namespace graphics_ogl {

KX_DEFINE_TYPE_ID(Texture);

namespace {
constexpr uint32_t kBytesPerTexel = 4;
}

Texture::Texture(GraphicsDevice* device) : graphics::BaseTexture(device), m_ogl_device(device) {}

// The device is held by plain pointer and used here, so it must outlive its textures.
Texture::~Texture() {
    if (m_name == 0) return;
    if (m_ogl_device->any_context_is_current()) {
        const GLuint name = m_name;
        glDeleteTextures(1, &name);
    } else {
        m_ogl_device->queue_texture_deletion(m_name);
    }
}

void Texture::create(uint32_t width, uint32_t height, graphics::TextureFormat) {
    if (width == 0 || height == 0 || width > m_ogl_device->max_texture_size() ||
        height > m_ogl_device->max_texture_size() || !m_ogl_device->any_context_is_current()) {
        return;
    }
    // A repeated create keeps the name and replaces the storage; it also ends a lock in progress
    // and drops the writes made under it.
    if (m_name == 0) {
        GLuint name = 0;
        glGenTextures(1, &name);
        m_name = name;
    }
    set_dimensions(width, height, 32);
    glBindTexture(GL_TEXTURE_2D, m_name);
    const std::vector<uint8_t> zeros(size_t{width} * height * kBytesPerTexel, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, 4, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, zeros.data());
    m_texels.clear();
    m_written = false;
    m_locked = false;
}

void Texture::lock(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {
    if (m_name == 0 || m_locked) return;
    // Without an upload since create the level holds zeros, so this fill already matches it and
    // the read-back is skipped.
    m_texels.assign(size_t{width()} * height() * kBytesPerTexel, 0);
    if (m_written) {
        glBindTexture(GL_TEXTURE_2D, m_name);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, m_texels.data());
    }
    m_locked = true;
}

void Texture::write_pixels(const uint8_t* source, uint32_t source_x, uint32_t source_y, uint32_t source_pitch,
                           uint32_t target_x, uint32_t target_y, uint32_t width, uint32_t rows) {
    if (!m_locked || !source || target_x >= this->width() || target_y >= height()) return;
    // Only what lies inside the texture is written.
    width = std::min(width, this->width() - target_x);
    // In a texture 256 wide, a 10-texel row at target_x 250 is cut to 6. The subtractions cannot
    // wrap, because the check above refuses a start at or beyond the edge.
    rows = std::min(rows, height() - target_y);
    const size_t pitch = size_t{this->width()} * kBytesPerTexel;
    uint8_t* target = m_texels.data() + size_t{target_y} * pitch + size_t{target_x} * kBytesPerTexel;
    const uint8_t* from = source + size_t{source_y} * source_pitch + size_t{source_x} * kBytesPerTexel;
    for (uint32_t row = 0; row < rows; ++row) {
        std::memcpy(target, from, size_t{width} * kBytesPerTexel);
        target += pitch;
        from += source_pitch;
    }
}

void Texture::unlock() {
    if (!m_locked) return;
    m_locked = false;
    glBindTexture(GL_TEXTURE_2D, m_name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Only level 0 is uploaded. OpenGL's default minifying filter expects mipmaps and would leave
    // the texture incomplete, so one without them is set.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // Clamped to the edge texel, as the Direct3D devices clamp.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const GLfloat border[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, 4, static_cast<GLsizei>(width()), static_cast<GLsizei>(height()), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, m_texels.data());
    m_upload_error = glGetError();
    m_texels.clear();
    m_texels.shrink_to_fit();
    m_written = true;
    // Another context must never draw a half-uploaded texture.
    if (!m_ogl_device->drawing_context_is_current()) glFinish();
}

} // namespace graphics_ogl
} // namespace kx
