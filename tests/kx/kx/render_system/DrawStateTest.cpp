/*
 * Checks that DrawState computes world times projection on demand: setting either matrix marks the
 * product stale, and world_projection() renews it and clears the mark.
 */
#include "kx/render_system/DrawState.h"

#include <gtest/gtest.h>

namespace {

using kx::mathematics::Matrix4x4f;
using kx::render_system::DrawState;

TEST(DrawStateTest, TheWorldProjectionProductIsStaleUntilRecomputed) {
    DrawState state;
    EXPECT_TRUE(state.is_world_projection_stale());
    state.set_projection_matrix(Matrix4x4f::scaling(2, -2));
    state.set_world_matrix(Matrix4x4f::translation(3, 4));
    EXPECT_EQ(state.world_projection(), Matrix4x4f::translation(3, 4) * Matrix4x4f::scaling(2, -2));
    EXPECT_FALSE(state.is_world_projection_stale());
    // The world matrix moves the origin to x = 3 first, then the projection doubles it to 6.
    EXPECT_EQ(state.world_projection().transform({0, 0, 0, 1}).x, 6);

    // Either new matrix marks the product again.
    state.set_world_matrix(Matrix4x4f::translation(1, 0));
    EXPECT_TRUE(state.is_world_projection_stale());
    // The earlier projection still applies: 1 * 2 = 2.
    EXPECT_EQ(state.world_projection().transform({0, 0, 0, 1}).x, 2);
    state.set_projection_matrix(Matrix4x4f());
    EXPECT_TRUE(state.is_world_projection_stale());
    EXPECT_EQ(state.world_projection().transform({0, 0, 0, 1}).x, 1);
}

} // namespace
