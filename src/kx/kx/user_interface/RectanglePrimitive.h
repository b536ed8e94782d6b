#pragma once

#include "kx/graphics/DynamicPrimitive.h"
#include "kx/user_interface/BasePrimitive.h"
#include "kx/user_interface/TexturedVertex.h"

#include <memory>

namespace kx {
namespace render_system {
class MaterialInstance;
class RenderContext;
struct DrawState;
} // namespace render_system

namespace user_interface {

// A piece of the UI picture drawn at its own size: the source rectangle at
// the offset, shifted half a pixel so texels fall on pixels.
class RectanglePrimitive : public BasePrimitive {
public:
    RectanglePrimitive(const render_system::RenderContext* render_context, const mathematics::Vector2f& source_position,
                       const mathematics::Vector2f& size);
    // Clones the material instance (texture and colours) and copies the geometry
    // into a store of its own on the same device.
    RectanglePrimitive(const RectanglePrimitive& other);
    RectanglePrimitive& operator=(const RectanglePrimitive&) = delete;
    ~RectanglePrimitive() override;

    // Without a texture in slot 0 there is nothing to map, and no geometry.
    void build_geometry() override;
    void draw(render_system::DrawState& state);

    const std::shared_ptr<render_system::MaterialInstance>& material_instance() const { return material_instance_; }
    graphics::DynamicPrimitive<TexturedVertex>& vertex_store() { return *vertex_store_; }

    mathematics::Vector2f source_position;
    mathematics::Vector2f size;

private:
    std::shared_ptr<render_system::MaterialInstance> material_instance_;
    std::shared_ptr<graphics::DynamicPrimitive<TexturedVertex>> vertex_store_;
};

} // namespace user_interface
} // namespace kx
