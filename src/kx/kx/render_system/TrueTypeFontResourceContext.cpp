#include "kx/render_system/TrueTypeFontResourceContext.h"

#include "kx/render_system/TrueTypeFont.h"

namespace kx {
namespace render_system {

TrueTypeFontResourceContext::TrueTypeFontResourceContext(
    std::shared_ptr<resource_manager::BaseResourceStreamManager> streams)
    : resource_manager::BaseResourceContext(std::move(streams)) {}

TrueTypeFontResourceContext::~TrueTypeFontResourceContext() = default;

std::shared_ptr<resource_manager::BaseResource> TrueTypeFontResourceContext::on_create_resource(
    const resource_manager::ResourceId& id) {
    std::shared_ptr<std::istream> stream = stream_manager()->open_input_stream(id);
    if (!stream) return {};
    auto font = std::make_shared<TrueTypeFont>();
    load_from_stream(*font, id, *stream);
    if (!font->readable()) return {};
    return font;
}

} // namespace render_system
} // namespace kx
