#pragma once

#include "kx/resource_manager/BaseResourceContext.h"

namespace kx {
namespace render_system {

// Effects (type 1500): the file must exist, but nothing is read from it.
class EffectResourceContext : public resource_manager::BaseResourceContext {
public:
    explicit EffectResourceContext(std::shared_ptr<resource_manager::BaseResourceStreamManager> streams);
    ~EffectResourceContext() override;

    // Throws the unreachable-point error when the effect's file does not open.
    std::shared_ptr<resource_manager::BaseResource> on_create_resource(
        const resource_manager::ResourceId& id) override;
};

} // namespace render_system
} // namespace kx
