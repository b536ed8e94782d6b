#pragma once

#include "kx/resource_manager/BaseResourceContext.h"

namespace kx {
namespace sound_system {

// Makes, loads and caches the sounds of types 3000 to 3003 (2D, streamed 2D, 3D,
// streamed 3D) on the registered sound device the id names.
class SoundResourceContext : public resource_manager::BaseResourceContext {
public:
    using BaseResourceContext::BaseResourceContext;
    ~SoundResourceContext() override;

    // Empty for a missing or undecodable file, an unknown device or type, and a 3D
    // type on a device without 3D, so that callers simply go without the sound.
    std::shared_ptr<resource_manager::BaseResource> on_create_resource(const resource_manager::ResourceId& id) override;
};

} // namespace sound_system
} // namespace kx
