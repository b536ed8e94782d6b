/*
 * Gives the program locked access to surfaces, texture levels and buffer memory. A texture wraps
 * each raster level in a SoftSurface and passes its locks on to it, while both kinds of buffer
 * share LockableMemory. A failed lock hands back cleared output and not an old pointer, and an
 * unlock without a lock is refused.
 */
#include "platform/soft_device/SoftResources.h"

namespace platform {
namespace soft_device {

SoftSurface::SoftSurface(std::shared_ptr<soft_raster::Surface> pixels, bool lockable, bool render_target)
    : pixels_(std::move(pixels)), lockable_(lockable), render_target_(render_target) {}

Result SoftSurface::lock_rect(LockedRect& locked, const Rect* rect, uint32_t flags) {
    locked = LockedRect();
    if (!lockable_) return kInvalidCall;
    soft_raster::Rect area;
    if (rect) area = soft_raster::Rect{rect->left, rect->top, rect->right, rect->bottom};
    soft_raster::LockedRect result = pixels_->lock(rect ? &area : nullptr, (flags & lock::kReadOnly) != 0);
    if (!result.bits) return kInvalidCall;
    locked.bits = result.bits;
    locked.pitch = static_cast<int32_t>(result.pitch);
    return kOk;
}

Result SoftSurface::unlock_rect() {
    // The lock state is kept by the raster surface, so wrappers around the same pixels share it.
    if (!pixels_->is_locked()) return kInvalidCall;
    pixels_->unlock();
    return kOk;
}

Result SoftSurface::get_dc(void*& dc) {
    dc = nullptr;
    return kNotAvailable;
}

Result SoftSurface::release_dc(void*) { return kInvalidCall; }

SoftTexture::SoftTexture(std::shared_ptr<soft_raster::Texture> texture, uint32_t pool)
    : texture_(std::move(texture)) {
    // Only memory the program can reach is lockable: managed and system memory,
    // never the default pool.
    const bool lockable = pool != pool::kDefault;
    for (uint32_t i = 0; i < texture_->level_count(); ++i) {
        // Only level 0 can be marked as a render target, even when the texture is one.
        levels_.push_back(std::make_shared<SoftSurface>(texture_->level(i), lockable,
                                                        texture_->is_render_target() && i == 0));
    }
}

Result SoftTexture::get_surface_level(uint32_t level, std::shared_ptr<Surface>& surface) {
    surface.reset();
    if (level >= levels_.size()) return kInvalidCall;
    surface = levels_[level];
    return kOk;
}

Result SoftTexture::lock_rect(uint32_t level, LockedRect& locked, const Rect* rect, uint32_t flags) {
    if (level >= levels_.size()) {
        locked = LockedRect();
        return kInvalidCall;
    }
    return levels_[level]->lock_rect(locked, rect, flags);
}

Result SoftTexture::unlock_rect(uint32_t level) {
    if (level >= levels_.size()) return kInvalidCall;
    return levels_[level]->unlock_rect();
}

Result LockableMemory::lock(uint32_t offset, uint32_t size, void*& data) {
    data = nullptr;
    if (locked_) return kInvalidCall;
    // Size 0 means up to the end of the buffer. The sum is made in 64 bits so that it cannot wrap:
    // offset 0xFFFFFFF0 with size 0x20 gives 0x100000010 and is refused, where 32 bits would give
    // 0x10.
    const uint64_t end = size == 0 ? bytes_.size() : static_cast<uint64_t>(offset) + size;
    // The offset needs its own test, because with size 0 the end is in range whatever the offset
    // is.
    if (offset > bytes_.size() || end > bytes_.size()) return kInvalidCall;
    locked_ = true;
    data = bytes_.data() + offset;
    return kOk;
}

Result LockableMemory::unlock() {
    if (!locked_) return kInvalidCall;
    locked_ = false;
    return kOk;
}

// The flags are ignored: discard and no-overwrite hints change nothing, and the old bytes stay in
// place.
Result SoftVertexBuffer::lock(uint32_t offset, uint32_t size, void*& data, uint32_t) {
    return memory_.lock(offset, size, data);
}

Result SoftVertexBuffer::unlock() { return memory_.unlock(); }

Result SoftIndexBuffer::lock(uint32_t offset, uint32_t size, void*& data, uint32_t) {
    return memory_.lock(offset, size, data);
}

Result SoftIndexBuffer::unlock() { return memory_.unlock(); }

} // namespace soft_device
} // namespace platform
