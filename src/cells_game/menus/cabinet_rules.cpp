/*
 * Computes the cabinet's ground scrolling, a random face and the number of artefacts earned, as
 * free functions that keep no state of their own between calls.
 */
#include "cells_game/menus/cabinet_rules.h"

#include <algorithm>
#include <cmath>

namespace kx {
namespace cells_game {

namespace {

// With a viewport at 0, 800 wide, and a ground of 1000, the position stays in -200..0: a target of
// -250 gives -200, one of 30 gives 0.
float clamp_cabinet_axis(float target, float ground, float viewport_position, float viewport) {
    if (ground <= viewport) return viewport_position;
    const float lowest = viewport_position + viewport - ground;
    if (target < lowest) return lowest;
    if (target > viewport_position) return viewport_position;
    return target;
}

} // namespace

GroundMove scroll_ground_move(const mathematics::Vector2f& position, const mathematics::Vector2f& size,
                              const mathematics::Vector2f& delta, const mathematics::Vector2f& rest,
                              const mathematics::Vector2f& viewport_position,
                              const mathematics::Vector2f& viewport_size) {
    const mathematics::Vector2f target(
        clamp_cabinet_axis(position.x + delta.x + rest.x, size.x, viewport_position.x, viewport_size.x),
        clamp_cabinet_axis(position.y + delta.y + rest.y, size.y, viewport_position.y, viewport_size.y));
    GroundMove move;
    // Truncation goes towards zero, so -12.75 splits into -12 and -0.75. The caller must pass the
    // rest back in, or slow drags lose their fractions.
    move.whole = mathematics::Vector2f(std::trunc(target.x), std::trunc(target.y));
    move.rest = mathematics::Vector2f(target.x - move.whole.x, target.y - move.whole.y);
    return move;
}

FaceIndices random_face_mouth_first(const FaceCounts& counts) {
    FaceIndices face;
    face.mouth = face_index_random(counts.mouth);
    face.nose = face_index_random(counts.nose);
    face.eyes = face_index_random(counts.eyes);
    return face;
}

int32_t artefacts_earned(int32_t current_chapter, bool completed_a_game) {
    if (completed_a_game) return 10;
    // Chapter 4 in progress gives 3; chapter 1 or lower gives 0.
    return std::clamp(current_chapter - 1, 0, 10);
}

} // namespace cells_game
} // namespace kx
