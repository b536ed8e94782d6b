/*
 * Reads 32-bit numbers from decimal text, directly or from a node's attribute; the signed reader
 * goes through the unsigned one and reinterprets its bits.
 */
#include "cells_game/screen_kit/unsigned_text.h"

#include "kx/xml_parser/XMLNodeAttribute.h"

namespace kx {
namespace cells_game {

// Skips leading whitespace, takes at most one sign and stops at the first non-digit, so "12px"
// gives 12 and text without digits gives 0.
uint32_t parse_unsigned_text(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    uint32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Unsigned arithmetic wraps instead of failing: "4294967296" gives 0.
        value = value * 10u + static_cast<uint32_t>(text[i] - '0');
    }
    // "-5" gives 4294967291, the same bits as the signed -5.
    return negative ? 0u - value : value;
}

uint32_t attribute_unsigned(const xml_parser::XMLNode& node, const std::string& name, uint32_t default_value) {
    const xml_parser::XMLNodeAttribute* attribute = node.find_attribute(name);
    return attribute ? parse_unsigned_text(attribute->value()) : default_value;
}

int32_t attribute_int32(const xml_parser::XMLNode& node, const std::string& name, int32_t default_value) {
    return static_cast<int32_t>(attribute_unsigned(node, name, static_cast<uint32_t>(default_value)));
}

} // namespace cells_game
} // namespace kx
