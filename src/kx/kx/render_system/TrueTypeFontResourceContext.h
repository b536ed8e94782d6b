#pragma once

#include "kx/resource_manager/BaseResourceContext.h"

#include <map>
#include <mutex>

namespace kx {
namespace render_system {

class TrueTypeFont;

// Serves fonts (type 1502) from their ".ttfd" files. A missing or damaged
// file answers nothing, which lets the fonts manager rasterise the font.
class TrueTypeFontResourceContext : public resource_manager::BaseResourceContext {
public:
    explicit TrueTypeFontResourceContext(std::shared_ptr<resource_manager::BaseResourceStreamManager> streams);
    ~TrueTypeFontResourceContext() override;

    std::shared_ptr<resource_manager::BaseResource> on_create_resource(
        const resource_manager::ResourceId& id) override;

    // Caches a font made in memory under its id without writing it anywhere:
    // font folders may lie in archives, which cannot take new files.
    void adopt(const std::shared_ptr<TrueTypeFont>& font);

private:
    std::mutex adopted_mutex_;
    std::map<resource_manager::ResourceId, std::shared_ptr<TrueTypeFont>> adopted_;
};

} // namespace render_system
} // namespace kx
