#pragma once

#include "kx/resource_manager/BaseResourceContext.h"

namespace kx {
namespace graphics {

// Pixel shaders (type 1000) and vertex shaders (1001) of the device an id names.
class ShaderResourceContext : public resource_manager::BaseResourceContext {
public:
    explicit ShaderResourceContext(std::shared_ptr<resource_manager::BaseResourceStreamManager> stream_manager);

    // Empty when the file does not open or no device has the id's index.
    std::shared_ptr<resource_manager::BaseResource> on_create_resource(const resource_manager::ResourceId& id) override;
};

} // namespace graphics
} // namespace kx
