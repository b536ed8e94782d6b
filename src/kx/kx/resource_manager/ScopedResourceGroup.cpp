#include "kx/resource_manager/ScopedResourceGroup.h"

#include "kx/resource_manager/ResourceContextManager.h"

#include <utility>

namespace kx {
namespace resource_manager {

ScopedResourceGroup::ScopedResourceGroup(const std::string& name, ResourceProgressCallback progress)
    : name_(name), manager_(resource_context_manager()) {
    if (manager_) {
        group_ = manager_->push_group(name_, std::move(progress));
    }
}

ScopedResourceGroup::~ScopedResourceGroup() {
    // Closes its own group, so a group another thread opened meanwhile stays open.
    if (manager_) {
        manager_->close_group(group_);
    }
}

} // namespace resource_manager
} // namespace kx
