/*
 * Opens the stream of a requested effect, throws when there is none, and otherwise returns a new
 * Effect that went through load_from_stream. Effect adds no reading code of its own, so its pass
 * list stays empty until other code fills it.
 */
#include "kx/render_system/EffectResourceContext.h"

#include "kx/Exception.h"
#include "kx/render_system/Effect.h"

namespace kx {
namespace render_system {

EffectResourceContext::EffectResourceContext(std::shared_ptr<resource_manager::BaseResourceStreamManager> streams)
    : resource_manager::BaseResourceContext(std::move(streams)) {}

EffectResourceContext::~EffectResourceContext() = default;

std::shared_ptr<resource_manager::BaseResource> EffectResourceContext::on_create_resource(
    const resource_manager::ResourceId& id) {
    std::shared_ptr<std::istream> stream = stream_manager()->open_input_stream(id);
    if (!stream) throw make_unreachable("EffectResourceContext", 34, "Effect resource not found");
    auto effect = std::make_shared<Effect>();
    load_from_stream(*effect, id, *stream);
    return effect;
}

} // namespace render_system
} // namespace kx
