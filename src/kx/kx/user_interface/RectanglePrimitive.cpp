/*
 * Draws a fixed-size rectangle cut from the texture in slot 0 of its material instance. The
 * constructor builds four vertices and six indices into the vertex store, and draw submits what
 * the store then holds. Place, size and source are baked into the vertices, so after a change of
 * offset, size or source_position the caller must run build_geometry before the next draw.
 */
#include "kx/user_interface/RectanglePrimitive.h"

#include "kx/graphics/BaseTexture.h"
#include "kx/render_system/MaterialContext.h"
#include "kx/render_system/MaterialInstance.h"
#include "kx/render_system/RenderContext.h"
#include "kx/user_interface/create_default_material_instance.h"

namespace kx {
namespace user_interface {

RectanglePrimitive::RectanglePrimitive(const render_system::RenderContext* render_context,
                                       const mathematics::Vector2f& source_position_,
                                       const mathematics::Vector2f& size_)
    : source_position(source_position_), size(size_),
      material_instance_(create_default_material_instance(render_context)),
      vertex_store_(std::make_shared<graphics::DynamicPrimitive<TexturedVertex>>(
          render_context ? render_context->device().get() : nullptr)) {
    build_geometry();
}

RectanglePrimitive::RectanglePrimitive(const RectanglePrimitive& other)
    : BasePrimitive(other), source_position(other.source_position), size(other.size),
      material_instance_(other.material_instance_->clone()),
      vertex_store_(std::make_shared<graphics::DynamicPrimitive<TexturedVertex>>(other.vertex_store_->device())) {
    // Taken as last built: an offset changed since then shows in the copy only after its own
    // build_geometry.
    vertex_store_->vertices = other.vertex_store_->vertices;
    vertex_store_->indices = other.vertex_store_->indices;
}

RectanglePrimitive::~RectanglePrimitive() = default;

void RectanglePrimitive::build_geometry() {
    auto& vertices = vertex_store_->vertices;
    auto& indices = vertex_store_->indices;
    vertices.clear();
    indices.clear();
    const auto& texture = material_instance_->context()->textures[0];
    // The vectors are already empty here, so a missing or zero-sized texture leaves no geometry,
    // and the divisions below never meet a zero.
    if (!texture || texture->width() == 0 || texture->height() == 0) return;
    const float tw = float(texture->width());
    const float th = float(texture->height());
    const float ox = offset.x, oy = offset.y, sx = source_position.x, sy = source_position.y;
    const float w = size.x, h = size.y;
    // For offset 0 and width 38 the x edges are -0.5 and 37.5; with source x 64 in a texture 256
    // wide, u runs from 64/256 to 102/256.
    vertices.emplace_back(ox - 0.5f, oy - 0.5f, 0.0f, 1, 1, 1, 1, sx / tw, sy / th);
    vertices.emplace_back(ox - 0.5f, oy + h - 0.5f, 0.0f, 1, 1, 1, 1, sx / tw, (sy + h) / th);
    vertices.emplace_back(ox + w - 0.5f, oy + h - 0.5f, 0.0f, 1, 1, 1, 1, (sx + w) / tw, (sy + h) / th);
    vertices.emplace_back(ox + w - 0.5f, oy - 0.5f, 0.0f, 1, 1, 1, 1, (sx + w) / tw, sy / th);
    indices = {0, 1, 2, 0, 2, 3};
}

void RectanglePrimitive::draw(render_system::DrawState& state) { material_instance_->render(state, *vertex_store_); }

} // namespace user_interface
} // namespace kx
