/*
 * Answers every material request by building the UI material anew, without opening a stream.
 */
#include "kx/render_system/MaterialResourceContext.h"

#include "kx/render_system/Material.h"
#include "kx/render_system/build_ui_textured_material.h"

namespace kx {
namespace render_system {

MaterialResourceContext::MaterialResourceContext(std::shared_ptr<resource_manager::BaseResourceStreamManager> streams)
    : resource_manager::BaseResourceContext(std::move(streams)) {}

MaterialResourceContext::~MaterialResourceContext() = default;

std::shared_ptr<resource_manager::BaseResource> MaterialResourceContext::on_create_resource(
    const resource_manager::ResourceId& id) {
    std::shared_ptr<Material> material = build_ui_textured_material();
    // Replaces the id the builder gave the material, so that it carries the name and device index
    // that were asked for.
    material->set_id(id);
    return material;
}

} // namespace render_system
} // namespace kx
