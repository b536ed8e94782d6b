#pragma once

#include "kx/resource_manager/BaseResourceContext.h"

namespace kx {
namespace graphics {

// Textures from files, looked for in this order: the name with ".dds" in
// place of its extension, the named picture, then the name's "_diffuse"
// picture with its "_alpha.jpg" or "_alpha.png" picture. The first file that
// exists decides; one that cannot be made into a texture gives an empty result.
class TextureResourceContext : public resource_manager::BaseResourceContext {
public:
    explicit TextureResourceContext(std::shared_ptr<resource_manager::BaseResourceStreamManager> stream_manager);

    std::shared_ptr<resource_manager::BaseResource> on_create_resource(const resource_manager::ResourceId& id) override;
};

} // namespace graphics
} // namespace kx
