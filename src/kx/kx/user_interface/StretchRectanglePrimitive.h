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

// A piece of the UI picture stretched to a size: fixed borders, stretched
// edges and middle, and an optional centre piece that keeps its size, with
// the stretched parts split evenly around it. Texture coordinates are pixel
// positions in a 256 x 256 picture.
class StretchRectanglePrimitive : public BasePrimitive {
public:
    StretchRectanglePrimitive(const render_system::RenderContext* render_context,
                              const mathematics::Vector2f& source_position, const mathematics::Vector2f& source_size,
                              const mathematics::Vector2f& border, const mathematics::Vector2f& centre);
    // Clones the material instance (texture and colours) and copies the geometry
    // into a store of its own on the same device.
    StretchRectanglePrimitive(const StretchRectanglePrimitive& other);
    StretchRectanglePrimitive& operator=(const StretchRectanglePrimitive&) = delete;
    ~StretchRectanglePrimitive() override;

    // No geometry while the UI picture is missing.
    void build_geometry() override;
    void draw(render_system::DrawState& state);

    const std::shared_ptr<render_system::MaterialInstance>& material_instance() const { return material_instance_; }
    graphics::DynamicPrimitive<TexturedVertex>& vertex_store() { return *vertex_store_; }

    mathematics::Vector2f source_position;
    // On screen; (0, 0) until the owner sets it.
    mathematics::Vector2f size;
    mathematics::Vector2f source_size;
    mathematics::Vector2f border;
    mathematics::Vector2f centre;

private:
    std::shared_ptr<render_system::MaterialInstance> material_instance_;
    std::shared_ptr<graphics::DynamicPrimitive<TexturedVertex>> vertex_store_;
};

} // namespace user_interface
} // namespace kx
