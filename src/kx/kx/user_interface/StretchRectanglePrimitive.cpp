/*
 * Cuts a source rectangle into a 5 x 5 grid and draws it stretched, as 36 shared vertices and 25
 * quads. The first constructor leaves the store empty, and draw() sends just what the store holds.
 * So build_geometry() has to run after the size, offset, texture or a source value changes, and
 * before the draw that should show it.
 */
#include "kx/user_interface/StretchRectanglePrimitive.h"

#include "kx/render_system/MaterialContext.h"
#include "kx/render_system/MaterialInstance.h"
#include "kx/render_system/RenderContext.h"
#include "kx/user_interface/create_default_material_instance.h"

namespace kx {
namespace user_interface {

StretchRectanglePrimitive::StretchRectanglePrimitive(const render_system::RenderContext* render_context,
                                                     const mathematics::Vector2f& source_position_,
                                                     const mathematics::Vector2f& source_size_,
                                                     const mathematics::Vector2f& border_,
                                                     const mathematics::Vector2f& centre_)
    : source_position(source_position_), source_size(source_size_), border(border_), centre(centre_),
      material_instance_(create_default_material_instance(render_context)),
      vertex_store_(std::make_shared<graphics::DynamicPrimitive<TexturedVertex>>(
          render_context ? render_context->device().get() : nullptr)) {}

StretchRectanglePrimitive::StretchRectanglePrimitive(const StretchRectanglePrimitive& other)
    : BasePrimitive(other), source_position(other.source_position), size(other.size),
      source_size(other.source_size), border(other.border), centre(other.centre),
      material_instance_(other.material_instance_->clone()),
      vertex_store_(std::make_shared<graphics::DynamicPrimitive<TexturedVertex>>(other.vertex_store_->device())) {
    vertex_store_->vertices = other.vertex_store_->vertices;
    vertex_store_->indices = other.vertex_store_->indices;
}

StretchRectanglePrimitive::~StretchRectanglePrimitive() = default;

void StretchRectanglePrimitive::build_geometry() {
    auto& vertices = vertex_store_->vertices;
    auto& indices = vertex_store_->indices;
    vertices.clear();
    indices.clear();
    // Both lists are cleared before this test, so a missing picture leaves nothing to draw instead
    // of the previous geometry.
    if (!material_instance_->context()->textures[0]) return;
    const float W = size.x, H = size.y, sw = source_size.x, sh = source_size.y;
    // The border and the centre piece keep their pixel size; the strips between them take up the
    // rest. With W = 100, border.x = 10 and centre.x = 20 the cuts fall at 0, 10, 40, 60, 90 and
    // 100. A centre of 0 makes the two middle cuts coincide.
    const float X[6] = {0, border.x, (W - centre.x) / 2, (W + centre.x) / 2, W - border.x, W};
    const float Y[6] = {0, border.y, (H - centre.y) / 2, (H + centre.y) / 2, H - border.y, H};
    // The same cuts in the source: sw = 60 gives 0, 10, 20, 40, 50 and 60, so each 10-pixel strip
    // beside the centre is stretched to 30.
    const float U[6] = {0, border.x, (sw - centre.x) / 2, (sw + centre.x) / 2, sw - border.x, sw};
    const float V[6] = {0, border.y, (sh - centre.y) / 2, (sh + centre.y) / 2, sh - border.y, sh};
    // Row by row, so that vertex (i, j) has index 6 * j + i, which the index loop relies on.
    for (int j = 0; j < 6; ++j)
        for (int i = 0; i < 6; ++i)
            vertices.emplace_back(offset.x + X[i] - 0.5f, offset.y + Y[j] - 0.5f, 0.0f, 1, 1, 1, 1,
                                  (source_position.x + U[i]) / 256.0f, (source_position.y + V[j]) / 256.0f);
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            // k is the cell's top-left vertex, k + 6 the one below it. The first cell gives 0, 1,
            // 7 and 0, 7, 6; the last has k = 28 and reaches vertex 35.
            const uint16_t k = static_cast<uint16_t>(6 * j + i);
            for (uint16_t index : {k, uint16_t(k + 1), uint16_t(k + 7), k, uint16_t(k + 7), uint16_t(k + 6)})
                indices.push_back(index);
        }
}

void StretchRectanglePrimitive::draw(render_system::DrawState& state) {
    material_instance_->render(state, *vertex_store_);
}

} // namespace user_interface
} // namespace kx
