#pragma once

#include "kx/resource_manager/BaseResourceContext.h"

#include <memory>

namespace kx {
namespace base_game {

// Makes animations (types 3501 and 3502) from their files; a file that cannot
// be read whole is not available.
class AnimationResourceContext : public resource_manager::BaseResourceContext {
public:
    explicit AnimationResourceContext(std::shared_ptr<resource_manager::BaseResourceStreamManager> stream_manager);
    ~AnimationResourceContext() override;

    std::shared_ptr<resource_manager::BaseResource> on_create_resource(const resource_manager::ResourceId& id) override;
};

} // namespace base_game
} // namespace kx
