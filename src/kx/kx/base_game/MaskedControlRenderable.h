#pragma once

#include "kx/graphics/DynamicPrimitive.h"
#include "kx/mathematics/Vector2.h"
#include "kx/user_interface/BaseButtonControlRenderable.h"
#include "kx/user_interface/TexturedVertex.h"

#include <memory>

namespace kx {
namespace graphics {
class BaseTexture;
} // namespace graphics
namespace render_system {
class MaterialInstance;
class RenderContext;
} // namespace render_system

namespace base_game {

// Draws a rectangle of a texture stretched over the part of its control that
// starts at the picture offset.
class MaskedControlRenderable : public user_interface::BaseButtonControlRenderable {
    KX_DECLARE_TYPE_ID();

public:
    // The default UI material with the picture as its texture.
    MaskedControlRenderable(const mathematics::Vector2f& source_size, const render_system::RenderContext* render_context,
                            const mathematics::Vector2f& source_position,
                            const std::shared_ptr<graphics::BaseTexture>& picture);
    // The default UI material as it comes, a 1 x 1 source at (0, 0).
    explicit MaskedControlRenderable(const render_system::RenderContext* render_context);
    ~MaskedControlRenderable() override;

    int32_t type_id() const override;
    // Same source rectangle and offset, a clone of the material instance and
    // a new primitive on the same device.
    std::shared_ptr<render_system::BaseRenderable> on_clone() const override;
    void render(render_system::DrawState& state) override;
    int32_t pass_order() const override;

    void on_attached() override { rebuild(); }
    void on_control_resized() override { rebuild(); }
    void on_control_colour_changed() override;

    // The quad from the owner's size; none without a texture of some size.
    void rebuild();

    graphics::BaseTexture* picture() const;
    void set_picture(const std::shared_ptr<graphics::BaseTexture>& picture);

    const std::shared_ptr<render_system::MaterialInstance>& material_instance() const { return material_instance_; }
    graphics::DynamicPrimitive<user_interface::TexturedVertex>& primitive() { return *primitive_; }

    mathematics::Vector2f source_position;
    mathematics::Vector2f source_size;
    mathematics::Vector2f picture_offset;

protected:
    MaskedControlRenderable(const MaskedControlRenderable& other);

private:
    std::shared_ptr<render_system::MaterialInstance> material_instance_;
    std::shared_ptr<graphics::DynamicPrimitive<user_interface::TexturedVertex>> primitive_;
};

} // namespace base_game
} // namespace kx
