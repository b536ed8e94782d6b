#pragma once

#include "kx/xml_parser/XMLNode.h"

#include <cstdint>
#include <string>

namespace kx {
namespace cells_game {

// Purses, indices, counts and scores are written as the unsigned decimal text
// of their 32 bits. Read back as 32 bits, so any value, negative ones
// included, survives the round trip ("4294967291" is -5 again).
uint32_t parse_unsigned_text(const std::string& text);
uint32_t attribute_unsigned(const xml_parser::XMLNode& node, const std::string& name, uint32_t default_value);
int32_t attribute_int32(const xml_parser::XMLNode& node, const std::string& name, int32_t default_value);

} // namespace cells_game
} // namespace kx
