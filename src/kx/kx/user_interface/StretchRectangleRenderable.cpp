/*
 * Draws a picture over its control as a 3 x 3 grid with corners of fixed size. Attaching and
 * resizing run rebuild(), which turns the owner's size into vertices, and render() then sends the
 * stored geometry through the material instance. The owner's colours travel in the material
 * instance and the picture's own colour in the vertices, so the two are refreshed in different
 * ways.
 */
#include "kx/user_interface/StretchRectangleRenderable.h"

#include "kx/render_system/Effect.h"
#include "kx/render_system/Material.h"
#include "kx/render_system/MaterialContext.h"
#include "kx/render_system/MaterialInstance.h"
#include "kx/render_system/RenderContext.h"
#include "kx/user_interface/BaseControl.h"
#include "kx/user_interface/create_default_material_instance.h"
#include "kx/user_interface/renderable_colours.h"

namespace kx {
namespace user_interface {

KX_DEFINE_TYPE_ID(StretchRectangleRenderable);

int32_t StretchRectangleRenderable::type_id() const { return s_type_id; }

StretchRectangleRenderable::StretchRectangleRenderable(const render_system::RenderContext* render_context,
                                                       const mathematics::Vector2f& source_position_,
                                                       const mathematics::Vector2f& source_size_,
                                                       float border_width_)
    : source_position(source_position_), source_size(source_size_), border_width(border_width_),
      material_instance_(create_default_material_instance(render_context)),
      vertex_store_(std::make_shared<graphics::DynamicPrimitive<TexturedVertex>>(
          render_context ? render_context->device().get() : nullptr)) {}

StretchRectangleRenderable::StretchRectangleRenderable(const StretchRectangleRenderable& other)
    : BaseButtonControlRenderable(other), source_position(other.source_position), source_size(other.source_size),
      border_width(other.border_width), vertex_colour(other.vertex_colour),
      material_instance_(other.material_instance_->clone()),
      vertex_store_(std::make_shared<graphics::DynamicPrimitive<TexturedVertex>>(other.vertex_store_->device())) {}

StretchRectangleRenderable::~StretchRectangleRenderable() = default;

std::shared_ptr<render_system::BaseRenderable> StretchRectangleRenderable::on_clone() const {
    // The copy constructor is protected, which std::make_shared could not call, so the object is
    // created here with new.
    return std::shared_ptr<StretchRectangleRenderable>(new StretchRectangleRenderable(*this));
}

void StretchRectangleRenderable::render(render_system::DrawState& state) {
    material_instance_->render(state, *vertex_store_);
}

int32_t StretchRectangleRenderable::pass_order() const { return first_pass_order(*material_instance_); }

// No new vertices are needed for this. vertex_colour is different: rebuild() writes it into the
// vertices, so a change to it shows only after another rebuild().
void StretchRectangleRenderable::on_control_colour_changed() {
    if (owner()) copy_owner_colours(*owner(), *material_instance_);
}

void StretchRectangleRenderable::rebuild() {
    // Without an owner there is no size to stretch to, and the store keeps what it held.
    if (!owner()) return;
    // Done before the picture test below, so the colours are current even when no geometry is
    // built.
    copy_owner_colours(*owner(), *material_instance_);
    auto& vertices = vertex_store_->vertices;
    auto& indices = vertex_store_->indices;
    vertices.clear();
    indices.clear();
    if (!material_instance_->context()->textures[0]) return;
    const float W = owner()->size().x, H = owner()->size().y, b = border_width;
    const float sx = source_position.x, sy = source_position.y, sw = source_size.x, sh = source_size.y;
    // With W = 50 and b = 8 the cuts are -0.5, 7.5, 41.5 and 49.5: two 8-pixel borders and a
    // 34-pixel middle. They stay in order while W and H are at least 2 * b.
    const float xs[4] = {-0.5f, b - 0.5f, W - b - 0.5f, W - 0.5f};
    const float ys[4] = {-0.5f, b - 0.5f, H - b - 0.5f, H - 0.5f};
    // The border has the same pixel width in the source: sx = 16, sw = 32 and b = 8 cut at 16, 24,
    // 40 and 48, each divided by 256.
    const float us[4] = {sx / 256.0f, (sx + b) / 256.0f, (sx + sw - b) / 256.0f, (sx + sw) / 256.0f};
    const float vs[4] = {sy / 256.0f, (sy + b) / 256.0f, (sy + sh - b) / 256.0f, (sy + sh) / 256.0f};
    const image::Color4f& c = vertex_colour;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) vertices.emplace_back(xs[i], ys[j], 0.0f, c.r, c.g, c.b, c.a, us[i], vs[j]);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Four vertices make a row, so k + 4 lies below k. The first cell gives 0, 1, 5 and 0,
            // 5, 4; the last has k = 10 and ends at vertex 15.
            const uint16_t k = static_cast<uint16_t>(4 * j + i);
            for (uint16_t index : {k, uint16_t(k + 1), uint16_t(k + 5), k, uint16_t(k + 5), uint16_t(k + 4)})
                indices.push_back(index);
        }
}

} // namespace user_interface
} // namespace kx
