#pragma once

#include "kx/resource_manager/ResourceGroup.h"

#include <memory>
#include <string>

namespace kx {
namespace resource_manager {

class ResourceContextManager;

// A group of the process-wide manager, open for the object's lifetime.
class ScopedResourceGroup {
public:
    explicit ScopedResourceGroup(const std::string& name, ResourceProgressCallback progress = {});
    ~ScopedResourceGroup();

    ScopedResourceGroup(const ScopedResourceGroup&) = delete;
    ScopedResourceGroup& operator=(const ScopedResourceGroup&) = delete;

    const std::string& name() const { return name_; }

private:
    std::string name_;
    std::shared_ptr<ResourceContextManager> manager_;
    std::shared_ptr<const ResourceGroup> group_;
};

} // namespace resource_manager
} // namespace kx
