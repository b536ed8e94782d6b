#pragma once

#include "kx/resource_manager/BaseResourceContext.h"

namespace kx {
namespace render_system {

// Serves fonts (type 1502) from their ".ttfd" files. A missing or damaged
// file answers nothing, which lets the fonts manager rasterise the font.
class TrueTypeFontResourceContext : public resource_manager::BaseResourceContext {
public:
    explicit TrueTypeFontResourceContext(std::shared_ptr<resource_manager::BaseResourceStreamManager> streams);
    ~TrueTypeFontResourceContext() override;

    std::shared_ptr<resource_manager::BaseResource> on_create_resource(
        const resource_manager::ResourceId& id) override;
};

} // namespace render_system
} // namespace kx
