/*
 * Fetches sounds by name on device 0; the two functions differ in the type they ask for. The
 * dynamic cast makes a resource of another class come out empty, like a missing one.
 */
#include "kx/sound_system/sound_resources.h"

#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ResourceType.h"

namespace kx {
namespace sound_system {

namespace rm = resource_manager;

std::shared_ptr<BaseSound2D> get_sound_2d(const std::string& name) {
    return std::dynamic_pointer_cast<BaseSound2D>(rm::get_resource(rm::ResourceId(name, rm::Sound2D, 0)));
}

std::shared_ptr<BaseSound2D> get_streamed_sound_2d(const std::string& name) {
    return std::dynamic_pointer_cast<BaseSound2D>(rm::get_resource(rm::ResourceId(name, rm::StreamedSound2D, 0)));
}

} // namespace sound_system
} // namespace kx
