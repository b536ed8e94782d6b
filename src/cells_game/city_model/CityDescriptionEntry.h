#pragma once

#include "kx/xml_parser/XMLNode.h"

#include <memory>
#include <string>

namespace kx {
namespace cells_game {

// A walker or trader kind: its name and its whole description element.
struct CityDescriptionEntry {
    std::string name;
    std::shared_ptr<xml_parser::XMLNode> node;
};

} // namespace cells_game
} // namespace kx
