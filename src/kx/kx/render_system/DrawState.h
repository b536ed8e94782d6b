#pragma once

#include "kx/mathematics/Matrix4x4.h"

#include <cstdint>
#include <memory>

namespace kx {
namespace graphics {
class BasePrimitive;
} // namespace graphics

namespace render_system {

class RenderContext;
struct MaterialContext;

// One draw: filled by the renderer, read by renderables and effect semantics.
struct DrawState {
    // Bit of flags: the cached world-projection product no longer matches.
    static constexpr uint32_t kWorldProjectionStale = 0x1;

    uint32_t flags = kWorldProjectionStale;
    mathematics::Matrix4x4f world_matrix;
    mathematics::Matrix4x4f projection_matrix;
    mathematics::Matrix4x4f world_projection_cache;
    RenderContext* render_context = nullptr;
    std::shared_ptr<MaterialContext> material_context;
    graphics::BasePrimitive* primitive = nullptr;

    void set_world_matrix(const mathematics::Matrix4x4f& world);
    void set_projection_matrix(const mathematics::Matrix4x4f& projection);

    bool is_world_projection_stale() const { return (flags & kWorldProjectionStale) != 0; }

    // World times projection, recomputed only when a matrix changed since.
    const mathematics::Matrix4x4f& world_projection();
};

} // namespace render_system
} // namespace kx
