#pragma once

#include "kx/xml_parser/XMLNode.h"
#include "kx/xml_parser/xml_syntax.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace kx {
namespace test_support {

// A document of data_src/ (its path below that folder) as the game reads it.
inline std::shared_ptr<xml_parser::XMLNode> data_source_xml(const std::string& path) {
    std::ifstream in(std::string(KX_TEST_SOURCE_DIR) + "/../data_src/" + path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return xml_parser::read_xml(text.str());
}

} // namespace test_support
} // namespace kx
