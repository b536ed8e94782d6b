#pragma once

#include "kx/resource_manager/BaseResourceContext.h"

#include <memory>

namespace kx {
namespace base_game {

// Serves the profile files (type 3507) and the profiles list (type 3508) of the
// per-user folder, both through the process-wide profiles list. Stored files
// replace their old copy through a temporary file, so that a failed or
// interrupted save leaves the old one as it was.
class ProfilesResourceContext : public resource_manager::BaseResourceContext {
public:
    explicit ProfilesResourceContext(std::shared_ptr<resource_manager::BaseResourceStreamManager> stream_manager);
    ~ProfilesResourceContext() override;

    std::shared_ptr<resource_manager::BaseResource> on_create_resource(const resource_manager::ResourceId& id) override;
    // A profile whose game data is not valid (its file could not be read) is kept
    // but not written.
    void store(const std::shared_ptr<resource_manager::BaseResource>& resource) override;

private:
    void put_in_cache(const std::shared_ptr<resource_manager::BaseResource>& resource);

    // A resource being put into the cache by store.
    std::shared_ptr<resource_manager::BaseResource> adopting_;
};

} // namespace base_game
} // namespace kx
