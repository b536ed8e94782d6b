/*
 * Creates fonts either from a file stream or from fonts handed over in memory. Adopt parks a font
 * in a map under its id and then requests that id, so that on_create_resource picks the parked
 * font up before it looks for a file. The mutex guards the map.
 */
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
    {
        std::lock_guard<std::mutex> lock(adopted_mutex_);
        auto found = adopted_.find(id);
        if (found != adopted_.end()) {
            std::shared_ptr<TrueTypeFont> font = found->second;
            // A parked font is handed out once; a later creation under this id goes to the file.
            adopted_.erase(found);
            return font;
        }
    }
    std::shared_ptr<std::istream> stream = stream_manager()->open_input_stream(id);
    if (!stream) return {};
    auto font = std::make_shared<TrueTypeFont>();
    load_from_stream(*font, id, *stream);
    if (!font->readable()) return {};
    return font;
}

void TrueTypeFontResourceContext::adopt(const std::shared_ptr<TrueTypeFont>& font) {
    if (!font) return;
    {
        std::lock_guard<std::mutex> lock(adopted_mutex_);
        adopted_[font->id()] = font;
    }
    // Taken into the cache at once; a font already cached under the id stays.
    get(font->id());
    // The lock is not held during get, which can enter on_create_resource and lock the same
    // non-recursive mutex. The erase clears an entry that get did not use.
    std::lock_guard<std::mutex> lock(adopted_mutex_);
    adopted_.erase(font->id());
}

} // namespace render_system
} // namespace kx
