/*
 * Declares the context that builds segment size resources; it inherits the base's constructors and
 * supplies the creation step.
 */
#pragma once

#include "kx/resource_manager/BaseResourceContext.h"

namespace kx {
namespace resource_manager {

// Serves type 2500.
class SegmentSizeResourceContext : public BaseResourceContext {
public:
    using BaseResourceContext::BaseResourceContext;
    ~SegmentSizeResourceContext() override;

    std::shared_ptr<BaseResource> on_create_resource(const ResourceId& id) override;
};

} // namespace resource_manager
} // namespace kx
