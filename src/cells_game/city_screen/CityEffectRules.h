#pragma once

#include "kx/mathematics/Vector2.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kx {
namespace cells_game {

class RandomSource;

// Where and when the city's one-shot effects play, drawn in the screen's order.
class CityEffectRules {
public:
    using Vector2f = mathematics::Vector2f;

    struct Sparkle {
        Vector2f point;
        float delay = 0.0f; // negative: at once
    };

    // Whole pixels: floor(v + 0.5).
    static Vector2f rounded(const Vector2f& point);

    // The new-mark flags in the order their sparkles are tried, with their points.
    struct MarkPoint {
        const char* flag;
        Vector2f point;
    };
    static const std::vector<MarkPoint>& new_mark_points();

    // The chapter sign's three start sparkles at the centre of a w x h sign.
    static std::vector<Sparkle> chapter_start_sparkles(const Vector2f& sign_size, RandomSource& random);
    // The level sign just earned, while the won level is still the current
    // one: its own sign; none outside the ten signs.
    static std::optional<int32_t> earned_level_sign(int32_t level_number_in_chapter);
    // One sparkle at once on that sign's centre: a second one beside it
    // would show two rings at a time.
    static Sparkle level_sign_sparkle(const Vector2f& sign_position, const Vector2f& sign_size);

    // The chapter's picture flies into the trophies button (the middle of its
    // place in "city_buttons") in this time; the scenario goes on when it lands,
    // or after the same time when there is no picture.
    static Vector2f chapter_out_target() { return Vector2f(312.0f, 710.0f); }
    static constexpr float kChapterOutSeconds = 3.0f;
    static std::vector<Sparkle> chapter_out_sparkles(RandomSource& random);

    // A clone of a scene's control centred on a control of another size.
    static Vector2f centred_clone(const Vector2f& clone_position, const Vector2f& scene_size,
                                  const Vector2f& target_size);
    // A building's resource sign: the building's resource point plus the
    // icon's place in its scene, the scene centred.
    static Vector2f resource_sign_position(const Vector2f& resource_point, const Vector2f& icon_position,
                                           const Vector2f& scene_size);
    // Edges of a box; a sign's are relative to its position.
    struct Box {
        float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    };
    // A sign standing at placed, raised until its box ends a gap above what
    // its building draws under it (drawn_top), then kept within the bounds:
    // a sign that cannot be reached is no use, even clear of its roof.
    static constexpr float kSignGap = 4.0f;
    static Vector2f resource_sign_clear_of(const Vector2f& placed, const Box& sign, std::optional<float> drawn_top,
                                           const Box& bounds);
};

} // namespace cells_game
} // namespace kx
