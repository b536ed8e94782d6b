/*
 * Setting either matrix only marks the cached product stale; the next read multiplies once and
 * clears the mark.
 */
#include "kx/render_system/DrawState.h"

namespace kx {
namespace render_system {

void DrawState::set_world_matrix(const mathematics::Matrix4x4f& world) {
    world_matrix = world;
    flags |= kWorldProjectionStale;
}

void DrawState::set_projection_matrix(const mathematics::Matrix4x4f& projection) {
    projection_matrix = projection;
    flags |= kWorldProjectionStale;
}

const mathematics::Matrix4x4f& DrawState::world_projection() {
    if (is_world_projection_stale()) {
        // World comes first because points are row vectors: they are placed in the world, then
        // projected.
        world_projection_cache = world_matrix * projection_matrix;
        flags &= ~kWorldProjectionStale;
    }
    return world_projection_cache;
}

} // namespace render_system
} // namespace kx
