/*
 * Keeps named score tables and turns them into XML and back. add_score places a score in its
 * table, save_xml writes a "t" node per table with an "e" node per score, and load_xml passes the
 * root to read, which takes the scores in document order without sorting them.
 */
#include "cells_game/player/Hiscores.h"

#include "cells_game/screen_kit/unsigned_text.h"
#include "kx/xml_parser/XMLNode.h"

namespace kx {
namespace cells_game {

KX_DEFINE_TYPE_ID(Hiscores);

int32_t Hiscores::type_id() const { return s_type_id; }

int Hiscores::add_score(uint32_t score, const std::string& name) {
    auto found = tables.find(name);
    if (found == tables.end()) {
        tables[name].push_back(score);
        return 0;
    }
    Table& table = found->second;
    // For 90, 70, 70 a new 70 passes all three and lands at position 3, so earlier equal scores
    // keep their rank.
    size_t position = 0;
    while (position < table.size() && table[position] >= score) ++position;
    table.insert(table.begin() + static_cast<std::ptrdiff_t>(position), score);
    return static_cast<int>(position);
}

void Hiscores::read(const xml_parser::XMLNode& root) {
    std::shared_ptr<xml_parser::XMLNode> list = root.child("tables");
    if (!list) return;
    for (const auto& t : list->children()) {
        Table table;
        for (const auto& e : t->children()) table.push_back(attribute_unsigned(*e, "v", 0));
        // Assignment replaces a table of the same name; tables the document doesn't name stay, as
        // nothing is cleared first.
        tables[t->attribute_string("n", "")] = std::move(table);
    }
}

void Hiscores::load_xml(const std::shared_ptr<xml_parser::XMLNode>& root) {
    if (root) read(*root);
}

void Hiscores::save_xml(const std::shared_ptr<xml_parser::XMLNode>& root) {
    std::shared_ptr<xml_parser::XMLNode> list = root->add_child("tables");
    for (const auto& entry : tables) {
        std::shared_ptr<xml_parser::XMLNode> t = list->add_child("t");
        t->add_attribute("n", entry.first);
        for (uint32_t score : entry.second) t->add_child("e")->add_attribute_unsigned("v", score);
    }
}

} // namespace cells_game
} // namespace kx
