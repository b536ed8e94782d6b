#pragma once

#include "kx/xml_parser/BaseXMLResource.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kx {
namespace cells_game {

// Named score tables of one player, kept as an XML resource in "net_data".
class Hiscores : public xml_parser::BaseXMLResource {
    KX_DECLARE_TYPE_ID();

public:
    using Table = std::vector<uint32_t>;

    int32_t type_id() const override;

    // Inserts the score after every score greater than or equal to it and
    // returns its position; a new table starts with it.
    int add_score(uint32_t score, const std::string& table);

    void read(const xml_parser::XMLNode& root);
    void load_xml(const std::shared_ptr<xml_parser::XMLNode>& root) override;
    void save_xml(const std::shared_ptr<xml_parser::XMLNode>& root) override;

    std::map<std::string, Table> tables;
};

} // namespace cells_game
} // namespace kx
