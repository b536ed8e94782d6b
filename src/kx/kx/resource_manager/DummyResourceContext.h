#pragma once

#include "kx/resource_manager/BaseResourceContext.h"

namespace kx {
namespace resource_manager {

// Serves types used only for their paths; creates nothing.
class DummyResourceContext : public BaseResourceContext {
public:
    using BaseResourceContext::BaseResourceContext;
    ~DummyResourceContext() override;

    std::shared_ptr<BaseResource> on_create_resource(const ResourceId& id) override;
};

} // namespace resource_manager
} // namespace kx
