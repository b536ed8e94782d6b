// The hand-written sources of the demo data (data_src): drawing recipes and
// scenes, read as the generator reads them, for tests that judge what the
// pictures will show before they are drawn.
#pragma once

#include "kx/xml_parser/XMLNode.h"
#include "kx/xml_parser/xml_syntax.h"

#include <algorithm>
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

// A rectangle of a picture or of the design area: left, top, right, bottom.
struct ArtArea {
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
};

// The extent of a recipe's shape, in the picture's pixels.
inline ArtArea area_of_shape(const xml_parser::XMLNode& shape) {
    const auto number = [&shape](const char* name) { return static_cast<double>(shape.attribute_float(name, 0.0f)); };
    const std::string kind = shape.name();
    if (kind == "circle" || kind == "hexagon") {
        return {number("cx") - number("r"), number("cy") - number("r"), number("cx") + number("r"),
                number("cy") + number("r")};
    }
    if (kind == "line") {
        return {std::min(number("x1"), number("x2")), std::min(number("y1"), number("y2")),
                std::max(number("x1"), number("x2")), std::max(number("y1"), number("y2"))};
    }
    if (kind == "polygon") {
        ArtArea area{1e9, 1e9, -1e9, -1e9};
        std::istringstream points(shape.attribute_string("points", ""));
        for (std::string point; points >> point;) {
            const size_t comma = point.find(',');
            const double x = std::stod(point.substr(0, comma)), y = std::stod(point.substr(comma + 1));
            area = {std::min(area.left, x), std::min(area.top, y), std::max(area.right, x), std::max(area.bottom, y)};
        }
        return area;
    }
    return {number("x"), number("y"), number("x") + number("w"), number("y") + number("h")};
}

} // namespace test_support
} // namespace kx
