#include "cells_game/menus/cabinet_rules.h"

#include "cells_game/flow/game_resources.h"

#include "kx/xml_parser/XMLNode.h"

#include <cmath>

namespace kx {
namespace cells_game {

namespace {

float clamp_axis(float target, float ground, float viewport_position, float viewport) {
    if (ground <= viewport) return viewport_position;
    const float lowest = viewport_position + viewport - ground;
    if (target < lowest) return lowest;
    if (target > viewport_position) return viewport_position;
    return target;
}

int32_t int_attribute(const xml_parser::XMLNode* node, const char* name) {
    return node ? node->attribute_int(name, 0) : 0;
}

} // namespace

GroundMove scroll_ground_move(const mathematics::Vector2f& position, const mathematics::Vector2f& size,
                              const mathematics::Vector2f& delta, const mathematics::Vector2f& rest,
                              const mathematics::Vector2f& viewport_position,
                              const mathematics::Vector2f& viewport_size) {
    const mathematics::Vector2f target(
        clamp_axis(position.x + delta.x + rest.x, size.x, viewport_position.x, viewport_size.x),
        clamp_axis(position.y + delta.y + rest.y, size.y, viewport_position.y, viewport_size.y));
    GroundMove move;
    move.whole = mathematics::Vector2f(std::trunc(target.x), std::trunc(target.y));
    move.rest = mathematics::Vector2f(target.x - move.whole.x, target.y - move.whole.y);
    return move;
}

std::wstring cabinet_row_date(const xml_parser::XMLNode* snapshot, size_t row,
                              const std::function<std::wstring(const std::string&)>& translate) {
    if (row == 0) return translate("cabinet_today");
    const std::wstring month = translate("cabinet_mon_" + std::to_string(int_attribute(snapshot, "month")));
    return L"[" + std::to_wstring(int_attribute(snapshot, "day")) + L" " + month + L" " +
           std::to_wstring(int_attribute(snapshot, "year")) + L"]";
}

bool is_safe_snapshot_name(const std::string& name) { return !name.empty() && is_file_safe_account_id(name); }

FaceIndices random_face_mouth_first(const FaceCounts& counts) {
    FaceIndices face;
    face.mouth = face_index_random(counts.mouth);
    face.nose = face_index_random(counts.nose);
    face.eyes = face_index_random(counts.eyes);
    return face;
}

} // namespace cells_game
} // namespace kx
