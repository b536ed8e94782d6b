#pragma once

// A document of about 5 MB shaped like the game's data (levels of groups of
// cells, deep and wide, many short attributes), the same on every run; the
// XML benchmark measures with it and the tests pin its tree and bytes.
#include "kx/xml_parser/XMLNode.h"
#include "kx/xml_parser/xml_syntax.h"

#include <cstdint>
#include <random>
#include <string>

namespace xml_test {

inline void add_group(kx::xml_parser::XMLNode& parent, std::mt19937& random, int depth) {
    auto group = parent.add_child(depth % 2 == 0 ? "group" : "layer");
    group->add_attribute("name", "group_" + std::to_string(random() % 1000));
    group->add_attribute_int("x", static_cast<int32_t>(random() % 1024));
    group->add_attribute_int("y", static_cast<int32_t>(random() % 768));
    group->add_attribute_bool("visible", random() % 2 == 0);
    if (depth < 6) {
        for (int i = 0; i < 3; ++i) {
            add_group(*group, random, depth + 1);
        }
    }
    for (int i = 0; i < 4; ++i) {
        auto cell = group->add_child("cell");
        cell->add_attribute_int("column", i);
        cell->add_attribute_int("row", static_cast<int32_t>(random() % 60));
        cell->add_attribute("color", random() % 2 ? "red" : "blue");
        cell->add_attribute("texture", "textures/cells/cell_" + std::to_string(random() % 40) + ".png");
        cell->add_attribute("alpha", "0." + std::to_string(random() % 100));
        cell->add_attribute_unsigned("price", static_cast<uint32_t>(random() % 100000));
    }
}

inline const std::string& large_document() {
    static const std::string text = [] {
        namespace xp = kx::xml_parser;
        std::mt19937 random(7);
        xp::XMLNode root("root");
        root.add_attribute("version", "3");
        size_t size = 0;
        for (int level = 0; size < 5 * 1000 * 1000; ++level) {
            auto element = root.add_child("level");
            element->add_attribute_int("id", level);
            element->add_attribute("name", "level_" + std::to_string(level));
            element->add_attribute("quote", "say \"hi\"");
            add_group(*element, random, 0);
            std::string piece;
            xp::write_xml(piece, *element, 1);
            size += piece.size();
        }
        std::string out;
        xp::write_xml(out, root, 0);
        return out;
    }();
    return text;
}

} // namespace xml_test
