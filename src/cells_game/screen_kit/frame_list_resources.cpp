/*
 * Both lookups ask the resource manager by name and resource type, then narrow the result with a
 * dynamic cast, so a resource of another class gives the caller an empty pointer, just as a
 * missing one does.
 */
#include "cells_game/screen_kit/frame_list_resources.h"

#include "kx/graphics/BaseTexture.h"
#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ResourceType.h"
#include "kx/xml_parser/XMLFile.h"

namespace kx {
namespace cells_game {

namespace rm = resource_manager;

std::shared_ptr<xml_parser::XMLFile> get_frame_list_xml(const std::string& name) {
    return std::dynamic_pointer_cast<xml_parser::XMLFile>(rm::get_resource(rm::ResourceId(name, rm::FrameList, 0)));
}

std::shared_ptr<graphics::BaseTexture> get_frame_list_texture(const std::string& name) {
    return std::dynamic_pointer_cast<graphics::BaseTexture>(
        rm::get_resource(rm::ResourceId(name, rm::FrameListTexture, 0)));
}

} // namespace cells_game
} // namespace kx
