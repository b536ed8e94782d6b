/*
 * Draws one textured quad for a control. The material instance holds the texture, the dynamic
 * primitive holds the corners, and rebuild() works the corners out from the owner's anchor and
 * size, the source rectangle and the picture offset. render() only submits what the last rebuild
 * left, so a change to the public source or offset fields shows after the next attach, resize or
 * direct call of rebuild().
 */
#include "kx/base_game/MaskedControlRenderable.h"

#include "kx/graphics/BaseTexture.h"
#include "kx/render_system/MaterialContext.h"
#include "kx/render_system/MaterialInstance.h"
#include "kx/render_system/RenderContext.h"
#include "kx/user_interface/BaseControl.h"
#include "kx/user_interface/create_default_material_instance.h"
#include "kx/user_interface/renderable_colours.h"

namespace kx {
namespace base_game {

KX_DEFINE_TYPE_ID(MaskedControlRenderable);

namespace {

// Without a render context the primitive is made with a null device.
graphics::GraphicsDevice* device_of(const render_system::RenderContext* render_context) {
    return render_context ? render_context->device().get() : nullptr;
}

} // namespace

MaskedControlRenderable::MaskedControlRenderable(const mathematics::Vector2f& source_size_,
                                                 const render_system::RenderContext* render_context,
                                                 const mathematics::Vector2f& source_position_,
                                                 const std::shared_ptr<graphics::BaseTexture>& picture)
    : source_position(source_position_), source_size(source_size_),
      material_instance_(user_interface::create_default_material_instance(render_context)),
      primitive_(std::make_shared<graphics::DynamicPrimitive<user_interface::TexturedVertex>>(
          device_of(render_context))) {
    // The material's first texture slot is the one place the picture is kept; picture() reads it
    // back from there.
    material_instance_->context()->textures[0] = picture;
}

MaskedControlRenderable::MaskedControlRenderable(const render_system::RenderContext* render_context)
    : source_size(1.0f, 1.0f), material_instance_(user_interface::create_default_material_instance(render_context)),
      primitive_(std::make_shared<graphics::DynamicPrimitive<user_interface::TexturedVertex>>(
          device_of(render_context))) {}

// The vertices are not copied: the clone draws nothing until attaching or resizing it runs
// rebuild() with its own owner.
MaskedControlRenderable::MaskedControlRenderable(const MaskedControlRenderable& other)
    : BaseButtonControlRenderable(other), source_position(other.source_position), source_size(other.source_size),
      picture_offset(other.picture_offset), material_instance_(other.material_instance_->clone()),
      primitive_(std::make_shared<graphics::DynamicPrimitive<user_interface::TexturedVertex>>(
          other.primitive_->device())) {}

MaskedControlRenderable::~MaskedControlRenderable() = default;

int32_t MaskedControlRenderable::type_id() const { return s_type_id; }

std::shared_ptr<render_system::BaseRenderable> MaskedControlRenderable::on_clone() const {
    return std::shared_ptr<MaskedControlRenderable>(new MaskedControlRenderable(*this));
}

void MaskedControlRenderable::render(render_system::DrawState& state) {
    // rebuild() leaves no vertices when the owner or a usable texture is missing.
    if (primitive_->vertices.empty()) return;
    material_instance_->render(state, *primitive_);
}

int32_t MaskedControlRenderable::pass_order() const { return user_interface::first_pass_order(*material_instance_); }

void MaskedControlRenderable::on_control_colour_changed() {
    // The colours go into the material, and the vertices carry none of them, so the quad needs no
    // rebuild here.
    if (owner()) user_interface::copy_owner_colours(*owner(), *material_instance_);
}

graphics::BaseTexture* MaskedControlRenderable::picture() const {
    return material_instance_->context()->textures[0].get();
}

void MaskedControlRenderable::set_picture(const std::shared_ptr<graphics::BaseTexture>& picture) {
    // The quad's texture coordinates were divided by the old texture's size, so a texture of
    // another size needs a rebuild() as well.
    material_instance_->context()->textures[0] = picture;
}

void MaskedControlRenderable::rebuild() {
    auto& vertices = primitive_->vertices;
    auto& indices = primitive_->indices;
    // Emptied before the checks below, so that a control that has lost its texture stops drawing
    // instead of keeping its old quad.
    vertices.clear();
    indices.clear();
    const graphics::BaseTexture* texture = picture();
    // Nothing to draw, and texture coordinates would divide by zero.
    if (!owner() || !texture || texture->width() == 0 || texture->height() == 0) return;
    const float tw = static_cast<float>(texture->width());
    const float th = static_cast<float>(texture->height());
    const mathematics::Vector2f o = owner()->anchor_offset();
    const float W = owner()->size().x, H = owner()->size().y;
    const float sx = source_position.x, sy = source_position.y, sw = source_size.x, sh = source_size.y;
    const float ox = picture_offset.x, oy = picture_offset.y;
    // Half a texel in: the pixel centres sample the texel centres.
    auto vertex = [&](float x, float y, float s, float t) {
        // In a texture 64 wide, a source from 0 to 32 gives coordinates from 0.5 / 64 to 32.5 /
        // 64, so the width they span is still 32 texels.
        vertices.emplace_back(x, y, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, (s + 0.5f) / tw, (t + 0.5f) / th);
    };
    // The offset moves the left and top edges only; right and bottom stay on the control's. A 100
    // x 40 control with an offset of (10, -5) gets a quad of 90 x 45, and the whole source is
    // stretched over it.
    vertex(o.x + ox, o.y + oy, sx, sy);
    vertex(o.x + ox, o.y + H, sx, sy + sh);
    vertex(o.x + W, o.y + H, sx + sw, sy + sh);
    vertex(o.x + W, o.y + oy, sx + sw, sy);
    // The corners run top left, bottom left, bottom right, top right; both triangles share the
    // diagonal from 0 to 2 and wind the same way.
    indices = {0, 1, 2, 0, 2, 3};
}

} // namespace base_game
} // namespace kx
