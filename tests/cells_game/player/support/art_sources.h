// The hand-written sources of the demo data (data_src): drawing recipes and
// scenes, read as the generator reads them, for tests that judge what the
// pictures will show before they are drawn.
#pragma once

#include "kx/xml_parser/XMLNode.h"
#include "kx/xml_parser/xml_syntax.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace kx {
namespace test_support {

inline std::filesystem::path data_sources() { return std::filesystem::path(KX_TEST_SOURCE_DIR) / ".." / "data_src"; }

inline std::shared_ptr<xml_parser::XMLNode> read_source(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string source = text.str();
    for (size_t at; (at = source.find("<!--")) != std::string::npos;) {
        source.erase(at, source.find("-->", at) + 3 - at);
    }
    return xml_parser::read_xml(source);
}

// Every drawing recipe of data_src/art by the name of the texture it draws.
inline std::map<std::string, std::shared_ptr<xml_parser::XMLNode>> recipes_by_texture() {
    std::map<std::string, std::shared_ptr<xml_parser::XMLNode>> recipes;
    for (const auto& file : std::filesystem::directory_iterator(data_sources() / "art")) {
        const auto root = read_source(file.path());
        if (!root) continue;
        for (const auto& texture : root->children()) recipes[texture->attribute_string("name", "")] = texture;
    }
    return recipes;
}

} // namespace test_support
} // namespace kx
