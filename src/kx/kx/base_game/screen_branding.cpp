/*
 * Looks up a branding texture by name through the resource manager; a resource that is not a
 * texture comes back as an empty pointer from the cast.
 */
#include "kx/base_game/screen_branding.h"

#include "kx/graphics/BaseTexture.h"
#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ResourceType.h"

namespace kx {
namespace base_game {

std::shared_ptr<graphics::BaseTexture> get_screen_branding_texture(const std::string& name) {
    if (name.empty()) return {};
    return std::dynamic_pointer_cast<graphics::BaseTexture>(
        resource_manager::get_resource(resource_manager::ResourceId(name, resource_manager::ScreenBranding, 0)));
}

} // namespace base_game
} // namespace kx
