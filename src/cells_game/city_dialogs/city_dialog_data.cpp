/*
 * Looks up entries directly under an XML file's root and turns their attributes into values a
 * dialog can use. The readers take the entry by reference, so a caller fetches it first, tests it
 * for null and only then asks for its face, text key or position.
 */
#include "cells_game/city_dialogs/city_dialog_data.h"

#include "kx/xml_parser/XMLFile.h"
#include "kx/xml_parser/XMLNode.h"

#include <cmath>

namespace kx {
namespace cells_game {

namespace {

// A damaged file may hold "inf" or "1e999": such a bubble would stand nowhere.
float finite_attribute(const xml_parser::XMLNode& entry, const char* name) {
    const float value = entry.attribute_float(name, 0.0f);
    return std::isfinite(value) ? value : 0.0f;
}

std::shared_ptr<xml_parser::XMLNode> root_child(const xml_parser::XMLFile& file, const std::string& name) {
    // A file without a root gives null instead of being dereferenced.
    if (!file.root()) return {};
    return file.root()->child(name);
}

} // namespace

std::shared_ptr<xml_parser::XMLNode> available_buildings_entry(const xml_parser::XMLFile& file,
                                                               const std::string& name) {
    return root_child(file, name);
}

std::string available_building_face(const xml_parser::XMLNode& entry) {
    return entry.attribute_string("face", "face2");
}

std::string available_building_text_key(const xml_parser::XMLNode& entry, const std::string& fallback) {
    return entry.attribute_string("resource", fallback);
}

std::shared_ptr<xml_parser::XMLNode> tooltip_hint_entry(const xml_parser::XMLFile& file, const std::string& key) {
    return root_child(file, key);
}

mathematics::Vector2f tooltip_hint_position(const xml_parser::XMLNode& entry, const mathematics::Vector2f& centring) {
    // With x = 100, ox = 0.5 and centring.x = 40 the bubble stands at 120.
    const float x = finite_attribute(entry, "x") + finite_attribute(entry, "ox") * centring.x;
    const float y = finite_attribute(entry, "y") + finite_attribute(entry, "oy") * centring.y;
    // Tested again, since finite attributes can still overflow to infinity once multiplied and
    // added.
    return mathematics::Vector2f(std::isfinite(x) ? x : 0.0f, std::isfinite(y) ? y : 0.0f);
}

} // namespace cells_game
} // namespace kx
