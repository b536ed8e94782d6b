/*
 * Builds an Animation from the stream opened for a resource id, and returns null when there is no
 * stream or the content did not load.
 */
#include "kx/base_game/AnimationResourceContext.h"

#include "kx/base_game/Animation.h"

namespace kx {
namespace base_game {

AnimationResourceContext::AnimationResourceContext(
    std::shared_ptr<resource_manager::BaseResourceStreamManager> stream_manager)
    : BaseResourceContext(std::move(stream_manager)) {}

AnimationResourceContext::~AnimationResourceContext() = default;

std::shared_ptr<resource_manager::BaseResource> AnimationResourceContext::on_create_resource(
    const resource_manager::ResourceId& id) {
    std::shared_ptr<std::istream> stream = stream_manager()->open_input_stream(id);
    if (!stream) return {};
    auto animation = std::make_shared<Animation>();
    load_from_stream(*animation, id, *stream);
    // The animation's own state decides whether loading worked, so a partly read one is dropped
    // here.
    if (!animation->is_readable()) return {};
    return animation;
}

} // namespace base_game
} // namespace kx
