#pragma once

#include <memory>
#include <string>

namespace kx {
namespace graphics {
class BaseTexture;
} // namespace graphics
namespace xml_parser {
class XMLFile;
} // namespace xml_parser

namespace cells_game {

// The frame lists' documents and pictures: key {name, type, device 0} of the
// process-wide manager; an empty pointer when nothing is available.
std::shared_ptr<xml_parser::XMLFile> get_frame_list_xml(const std::string& name);
std::shared_ptr<graphics::BaseTexture> get_frame_list_texture(const std::string& name);

} // namespace cells_game
} // namespace kx
