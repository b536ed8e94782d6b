/*
 * Implements the device's resource interfaces over ordinary memory and raster objects. Surfaces
 * and textures share ownership of the raster objects and do not copy their pixels. Buffers own
 * their bytes, and the size is fixed at construction. The accessors that hand out pixels, raster
 * textures or bytes do not look at the lock state, so their users must not count on a lock to keep
 * the contents still.
 */
#pragma once

#include "platform/soft_device/Buffers.h"
#include "platform/soft_device/Surface.h"
#include "platform/soft_device/Texture.h"
#include "platform/soft_raster/Surface.h"
#include "platform/soft_raster/Texture.h"

#include <memory>
#include <mutex>
#include <vector>

namespace platform {
namespace soft_device {

// A surface over the rasteriser's pixels: the back buffer or a texture level.
class SoftSurface : public Surface {
public:
    SoftSurface(std::shared_ptr<soft_raster::Surface> pixels, bool lockable, bool render_target);

    uint32_t width() const override { return pixels_->width(); }
    uint32_t height() const override { return pixels_->height(); }
    // Both layers number their formats alike, so a cast is enough; a format added to one needs the
    // same number in the other.
    Format format() const override { return static_cast<Format>(pixels_->format()); }

    Result lock_rect(LockedRect& locked, const Rect* rect, uint32_t flags) override;
    Result unlock_rect() override;
    Result get_dc(void*& dc) override;
    Result release_dc(void* dc) override;

    const std::shared_ptr<soft_raster::Surface>& pixels() const { return pixels_; }
    bool is_render_target() const { return render_target_; }

private:
    std::shared_ptr<soft_raster::Surface> pixels_;
    // Set once at construction; when false, lock_rect refuses every call.
    bool lockable_;
    bool render_target_;
};

class SoftTexture : public Texture {
public:
    SoftTexture(std::shared_ptr<soft_raster::Texture> texture, uint32_t pool);

    uint32_t level_count() const override { return static_cast<uint32_t>(levels_.size()); }
    Format format() const override { return static_cast<Format>(texture_->format()); }
    Result get_surface_level(uint32_t level, std::shared_ptr<Surface>& surface) override;
    Result lock_rect(uint32_t level, LockedRect& locked, const Rect* rect, uint32_t flags) override;
    Result unlock_rect(uint32_t level) override;

    const std::shared_ptr<soft_raster::Texture>& raster() const { return texture_; }

private:
    std::shared_ptr<soft_raster::Texture> texture_;
    // Built once by the constructor, one wrapper for each raster level. get_surface_level hands
    // out these same objects, so asking twice for a level gives the same surface.
    std::vector<std::shared_ptr<SoftSurface>> levels_;
};

// Plain memory with one lock at a time; shared by vertex and index buffers.
class LockableMemory {
public:
    // The bytes start at zero, so a buffer that was not filled yet reads as zeros.
    explicit LockableMemory(uint32_t length) : bytes_(length) {}

    Result lock(uint32_t offset, uint32_t size, void*& data);
    Result unlock();

    uint32_t length() const { return static_cast<uint32_t>(bytes_.size()); }
    const uint8_t* bytes() const { return bytes_.data(); }

private:
    std::vector<uint8_t> bytes_;
    // One flag for the whole buffer, not for each range: a second lock fails even when the two
    // ranges do not overlap.
    bool locked_ = false;
};

class SoftVertexBuffer : public VertexBuffer {
public:
    explicit SoftVertexBuffer(uint32_t length) : memory_(length) {}

    uint32_t length() const override { return memory_.length(); }
    Result lock(uint32_t offset, uint32_t size, void*& data, uint32_t flags) override;
    Result unlock() override;

    const uint8_t* bytes() const { return memory_.bytes(); }

private:
    LockableMemory memory_;
};

class SoftIndexBuffer : public IndexBuffer {
public:
    explicit SoftIndexBuffer(uint32_t length) : memory_(length) {}

    uint32_t length() const override { return memory_.length(); }
    Result lock(uint32_t offset, uint32_t size, void*& data, uint32_t flags) override;
    Result unlock() override;

    const uint8_t* bytes() const { return memory_.bytes(); }

private:
    LockableMemory memory_;
};

class SoftVertexDeclaration : public VertexDeclaration {
public:
    // The list is moved in and does not change afterwards, so a reference from elements() holds as
    // long as the object lives.
    explicit SoftVertexDeclaration(std::vector<VertexElement> elements) : elements_(std::move(elements)) {}
    const std::vector<VertexElement>& elements() const override { return elements_; }

private:
    std::vector<VertexElement> elements_;
};

} // namespace soft_device
} // namespace platform
