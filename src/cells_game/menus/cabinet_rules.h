#pragma once

#include "cells_game/player/hero_face.h"
#include "kx/mathematics/Vector2.h"

#include <cstdint>
#include <functional>
#include <string>

namespace kx {
namespace xml_parser {
class XMLNode;
} // namespace xml_parser

namespace cells_game {

// Where a dragged picture lands, in whole units, and the fraction carried to
// the next move.
struct GroundMove {
    mathematics::Vector2f whole;
    mathematics::Vector2f rest;
};

// The ground (position, size) moved by delta plus the carried rest, clamped so
// that it always covers the viewport (position, size). Along an axis where the
// ground is smaller than the viewport it stays at the viewport's edge.
GroundMove scroll_ground_move(const mathematics::Vector2f& position, const mathematics::Vector2f& size,
                              const mathematics::Vector2f& delta, const mathematics::Vector2f& rest,
                              const mathematics::Vector2f& viewport_position,
                              const mathematics::Vector2f& viewport_size);

// The date of a city row: row 0 is today; others "[day <month> year]" from
// the snapshot's attributes (0 for a missing one). translate gives a key's text.
std::wstring cabinet_row_date(const xml_parser::XMLNode* snapshot, size_t row,
                              const std::function<std::wstring(const std::string&)>& translate);

// How many of the chapter map's artefacts the player has earned: one for each
// chapter ended in the game in progress, all ten once a game was completed.
int32_t artefacts_earned(int32_t current_chapter, bool completed_a_game);

// Whether a name from the profile's list of stored cities may name a file in
// "net_data".
bool is_safe_snapshot_name(const std::string& name);

// The editor's random face: mouth, then nose, then eyes, one draw of the
// game's generator for each part that has variants.
FaceIndices random_face_mouth_first(const FaceCounts& counts);

} // namespace cells_game
} // namespace kx
