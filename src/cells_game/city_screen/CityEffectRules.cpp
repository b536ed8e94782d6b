/*
 * Computes positions and start delays for the city screen's effects: sparkles, marks on new
 * buttons and resource signs. Positions built from sizes go through rounded, which puts them on
 * whole pixels. Delays are spaced one unit apart and shortened by a small random draw, so the
 * caller's random source advances once for each such sparkle.
 */
#include "cells_game/city_screen/CityEffectRules.h"

#include "cells_game/rules/cells_level/RandomSource.h"
#include "cells_game/city_screen/CityPeopleRules.h"

#include <algorithm>
#include <cmath>

namespace kx {
namespace cells_game {

namespace {

float up_to(RandomSource& random, float x) { return CityPeopleRules::random_up_to(random, x); }

} // namespace

CityEffectRules::Vector2f CityEffectRules::rounded(const Vector2f& point) {
    // Halves go up for negative values too: 2.5 becomes 3 and -2.5 becomes -2, where std::round
    // would give -3.
    return Vector2f(std::floor(point.x + 0.5f), std::floor(point.y + 0.5f));
}

const std::vector<CityEffectRules::MarkPoint>& CityEffectRules::new_mark_points() {
    static const std::vector<MarkPoint> points = {
        {"city_trophies", Vector2f(312.0f, 711.0f)},
        {"city_shop", Vector2f(235.0f, 711.0f)},
        {"city_build", Vector2f(160.0f, 711.0f)},
    };
    return points;
}

std::vector<CityEffectRules::Sparkle> CityEffectRules::chapter_start_sparkles(const Vector2f& sign_size,
                                                                              RandomSource& random) {
    std::vector<Sparkle> sparkles;
    for (int32_t i = 0; i < 3; ++i) {
        // Draws of 0.1 give delays of -0.1, 0.9 and 1.9, so the first one can lie below zero.
        const float delay = static_cast<float>(i) - up_to(random, 0.2f);
        sparkles.push_back(Sparkle{rounded(Vector2f(sign_size.x / 2.0f, sign_size.y / 2.0f)), delay});
    }
    return sparkles;
}

std::optional<int32_t> CityEffectRules::earned_level_sign(int32_t level_number_in_chapter) {
    // Level numbers 1 to 10 map to signs 0 to 9; others have no sign. The subtraction is done in
    // 64 bits so that the lowest 32-bit number cannot wrap.
    const int64_t sign = int64_t{level_number_in_chapter} - 1;
    if (sign < 0 || sign > 9) {
        return std::nullopt;
    }
    return static_cast<int32_t>(sign);
}

CityEffectRules::Sparkle CityEffectRules::level_sign_sparkle(const Vector2f& sign_position, const Vector2f& sign_size) {
    return Sparkle{rounded(sign_position + sign_size * 0.5f), 0.0f};
}

std::vector<CityEffectRules::Sparkle> CityEffectRules::chapter_out_sparkles(RandomSource& random) {
    std::vector<Sparkle> sparkles;
    for (int32_t i = 0; i < 3; ++i) {
        // One unit later than at the chapter start: draws of 0.1 give 0.9, 1.9 and 2.9.
        sparkles.push_back(Sparkle{chapter_out_target(), static_cast<float>(i) + 1.0f - up_to(random, 0.2f)});
    }
    return sparkles;
}

CityEffectRules::Vector2f CityEffectRules::centred_clone(const Vector2f& clone_position, const Vector2f& scene_size,
                                                         const Vector2f& target_size) {
    // Shifts by half the size difference so that both centres meet: a target 20 wide at 100 and a
    // scene 60 wide give 80, and both are centred on 110.
    return rounded(Vector2f(clone_position.x - (scene_size.x - target_size.x) / 2.0f,
                            clone_position.y - (scene_size.y - target_size.y) / 2.0f));
}

CityEffectRules::Vector2f CityEffectRules::resource_sign_position(const Vector2f& resource_point,
                                                                  const Vector2f& icon_position,
                                                                  const Vector2f& scene_size) {
    return rounded(Vector2f(resource_point.x + icon_position.x - scene_size.x / 2.0f,
                            resource_point.y + icon_position.y - scene_size.y / 2.0f));
}

// The sign box is relative to the sign's position. The lift comes first and the bounds last, so
// staying inside the bounds wins over keeping the gap.
CityEffectRules::Vector2f CityEffectRules::resource_sign_clear_of(const Vector2f& placed, const Box& sign,
                                                                  std::optional<float> drawn_top, const Box& bounds) {
    Vector2f at = placed;
    // The minimum lets the sign move up but never down, so one already high enough stays put.
    if (drawn_top) at.y = std::min(at.y, std::floor(*drawn_top - kSignGap - sign.bottom));
    const auto within = [](float value, float low, float high) { return std::max(low, std::min(value, high)); };
    // With bounds 0 to 100 and a sign from -10 to 20, x is held between 10 and 80. For a sign
    // wider than the bounds the upper limit would fall below the lower one; the inner maximum then
    // makes them equal, which aligns the left edges.
    at.x = within(at.x, bounds.left - sign.left, std::max(bounds.left - sign.left, bounds.right - sign.right));
    at.y = within(at.y, bounds.top - sign.top, std::max(bounds.top - sign.top, bounds.bottom - sign.bottom));
    return at;
}

} // namespace cells_game
} // namespace kx
