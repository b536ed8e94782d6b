#pragma once

#include "kx/graphics/DynamicPrimitive.h"
#include "kx/image/Color4.h"
#include "kx/user_interface/BaseButtonControlRenderable.h"
#include "kx/user_interface/TexturedVertex.h"

#include <memory>

namespace kx {
namespace render_system {
class MaterialInstance;
class RenderContext;
} // namespace render_system

namespace user_interface {

// A nine-part picture stretched over its control: fixed corners of the
// border width, edges stretched one way, the middle both ways.
class StretchRectangleRenderable : public BaseButtonControlRenderable {
public:
    KX_DECLARE_TYPE_ID();
    int32_t type_id() const override;

    StretchRectangleRenderable(const render_system::RenderContext* render_context,
                               const mathematics::Vector2f& source_position, const mathematics::Vector2f& source_size,
                               float border_width);
    ~StretchRectangleRenderable() override;

    // Same parameters, a clone of the material instance and an empty store;
    // the control copy's resize notification builds the geometry.
    std::shared_ptr<render_system::BaseRenderable> on_clone() const override;
    void render(render_system::DrawState& state) override;
    int32_t pass_order() const override;

    void on_attached() override { rebuild(); }
    void on_control_resized() override { rebuild(); }
    void on_control_colour_changed() override;

    // Builds the sixteen vertices from the owner's size; none without the UI picture.
    void rebuild();

    const std::shared_ptr<render_system::MaterialInstance>& material_instance() const { return material_instance_; }
    graphics::DynamicPrimitive<TexturedVertex>& vertex_store() { return *vertex_store_; }

    mathematics::Vector2f source_position;
    mathematics::Vector2f source_size;
    float border_width;
    image::Color4f vertex_colour{1.0f, 1.0f, 1.0f, 1.0f};

protected:
    StretchRectangleRenderable(const StretchRectangleRenderable& other);

private:
    std::shared_ptr<render_system::MaterialInstance> material_instance_;
    std::shared_ptr<graphics::DynamicPrimitive<TexturedVertex>> vertex_store_;
};

} // namespace user_interface
} // namespace kx
