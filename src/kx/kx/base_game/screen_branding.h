#pragma once

#include <memory>
#include <string>

namespace kx {
namespace graphics {
class BaseTexture;
} // namespace graphics

namespace base_game {

// The branding texture {name, 3512, device 0} of the program's "screenbranding"
// folder; empty for an empty name or a missing picture.
std::shared_ptr<graphics::BaseTexture> get_screen_branding_texture(const std::string& name);

} // namespace base_game
} // namespace kx
