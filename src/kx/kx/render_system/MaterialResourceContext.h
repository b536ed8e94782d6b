#pragma once

#include "kx/resource_manager/BaseResourceContext.h"

namespace kx {
namespace render_system {

// Materials (type 1501) are never read from files: every name gets its own
// freshly built copy of the built-in UI material under the requested id.
class MaterialResourceContext : public resource_manager::BaseResourceContext {
public:
    explicit MaterialResourceContext(std::shared_ptr<resource_manager::BaseResourceStreamManager> streams);
    ~MaterialResourceContext() override;

    std::shared_ptr<resource_manager::BaseResource> on_create_resource(
        const resource_manager::ResourceId& id) override;
};

} // namespace render_system
} // namespace kx
