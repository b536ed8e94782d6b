#pragma once

// The readings of the city dialogs' two position and text files, window-free
// so that damaged files can be fed to them directly.

#include "kx/mathematics/Vector2.h"

#include <memory>
#include <string>

namespace kx {
namespace xml_parser {
class XMLFile;
class XMLNode;
} // namespace xml_parser

namespace cells_game {

// The entry of a building kind or an architect step in "available_buildings.xml".
std::shared_ptr<xml_parser::XMLNode> available_buildings_entry(const xml_parser::XMLFile& file,
                                                               const std::string& name);

// The face and text key an entry gives, with the dialog's own defaults.
std::string available_building_face(const xml_parser::XMLNode& entry);
std::string available_building_text_key(const xml_parser::XMLNode& entry, const std::string& fallback);

// The entry of a hint key in "tooltip_hints.xml".
std::shared_ptr<xml_parser::XMLNode> tooltip_hint_entry(const xml_parser::XMLFile& file, const std::string& key);

// Where a hint bubble stands: (x, y) plus the shares (ox, oy) of the centring
// offset. A coordinate that is no finite number reads as 0.
mathematics::Vector2f tooltip_hint_position(const xml_parser::XMLNode& entry, const mathematics::Vector2f& centring);

} // namespace cells_game
} // namespace kx
