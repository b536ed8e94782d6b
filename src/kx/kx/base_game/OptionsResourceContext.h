#pragma once

#include "kx/resource_manager/BaseResourceContext.h"

#include <memory>

namespace kx {
namespace base_game {

// Serves the option files (type 3509) of the per-user folder. A file of the same
// name beside the program replaces a missing or older user copy before it is read.
// Stored sets replace their file through "temp_options_file", so that a failed or
// interrupted save leaves the old file as it was.
class OptionsResourceContext : public resource_manager::BaseResourceContext {
public:
    explicit OptionsResourceContext(std::shared_ptr<resource_manager::BaseResourceStreamManager> stream_manager);
    ~OptionsResourceContext() override;

    std::shared_ptr<resource_manager::BaseResource> on_create_resource(const resource_manager::ResourceId& id) override;
    void store(const std::shared_ptr<resource_manager::BaseResource>& resource) override;

private:
    void seed_from_program_folder(const resource_manager::ResourceId& id);

    // A resource being put into the cache by store.
    std::shared_ptr<resource_manager::BaseResource> adopting_;
};

} // namespace base_game
} // namespace kx
