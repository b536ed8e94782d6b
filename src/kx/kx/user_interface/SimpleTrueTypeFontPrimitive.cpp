/*
 * Turns a string into textured glyph quads and draws them with the font's atlas. The constructor
 * asks the fonts manager for font and atlas with the same face, size and numeric flag, so the
 * glyph records match the texture. Both draw methods go through build_text, which empties the
 * vertex store and refills it as the layout reports each glyph, and then render the store at once.
 * Text, box and alignment may therefore differ from one draw to the next.
 */
#include "kx/user_interface/SimpleTrueTypeFontPrimitive.h"

#include "kx/graphics/GraphicsDevice.h"
#include "kx/render_system/BaseFontsManager.h"
#include "kx/render_system/Material.h"
#include "kx/render_system/MaterialContext.h"
#include "kx/render_system/MaterialInstance.h"
#include "kx/render_system/RenderContext.h"
#include "kx/render_system/TrueTypeFont.h"
#include "kx/user_interface/text_layout.h"

#include <cmath>

namespace kx {
namespace user_interface {

SimpleTrueTypeFontPrimitive::SimpleTrueTypeFontPrimitive(const render_system::RenderContext* render_context,
                                                         const std::string& face, int32_t pixel_size,
                                                         bool numeric_only) {
    graphics::GraphicsDevice* device = render_context ? render_context->device().get() : nullptr;
    // With no device, the material and atlas are asked for under index 0.
    const uint8_t device_index = device ? device->device_index() : 0;
    vertex_store_ = std::make_shared<graphics::DynamicPrimitive<render_system::TextVertex>>(device);
    std::shared_ptr<render_system::BaseFontsManager> fonts = render_system::fonts_manager();
    // Without a fonts manager font_ stays null, and both draw methods return before using it.
    if (fonts) font_ = fonts->get_font(face, pixel_size, numeric_only);
    material_instance_ = std::make_shared<render_system::MaterialInstance>(
        render_system::material_by_name("default_font.rm", device_index));
    if (fonts) material_instance_->context()->textures[0] = fonts->get_font_texture(face, pixel_size, numeric_only,
                                                                                     device_index);
}

// No vertices are copied, since the next draw builds them anyway.
SimpleTrueTypeFontPrimitive::SimpleTrueTypeFontPrimitive(const SimpleTrueTypeFontPrimitive& other)
    : BasePrimitive(other), font_(other.font_), material_instance_(other.material_instance_->clone()),
      vertex_store_(std::make_shared<graphics::DynamicPrimitive<render_system::TextVertex>>(
          other.vertex_store_->device())) {}

SimpleTrueTypeFontPrimitive::~SimpleTrueTypeFontPrimitive() = default;

void SimpleTrueTypeFontPrimitive::draw_text(const std::wstring& text, render_system::DrawState& state,
                                            const mathematics::Vector2f& box, uint32_t alignment, bool word_wrap) {
    if (text.empty() || !font_) return;
    build_text(text, box, alignment, word_wrap);
    material_instance_->render(state, *vertex_store_);
}

void SimpleTrueTypeFontPrimitive::draw_line_with_gap(const std::wstring& line, render_system::DrawState& state,
                                                     const mathematics::Vector2f& box, uint32_t alignment,
                                                     size_t gap_at, float gap) {
    if (line.empty() || !font_) return;
    // A gap_at of npos means no gap to build_text, and the line would then be laid out as plain
    // text.
    build_text(line, box, alignment, false, gap_at, gap);
    material_instance_->render(state, *vertex_store_);
}

void SimpleTrueTypeFontPrimitive::build_text(const std::wstring& text, const mathematics::Vector2f& box,
                                             uint32_t alignment, bool word_wrap, size_t gap_at, float gap) {
    auto& vertices = vertex_store_->vertices;
    auto& indices = vertex_store_->indices;
    vertices.clear();
    indices.clear();
    // A quad stays within one part only while this is a multiple of 4, the vertices each glyph
    // adds. The index base starts again from 0 at every new part.
    constexpr uint32_t kPart = graphics::DynamicPrimitive<render_system::TextVertex>::kPartVertices;
    const auto quad = [&](const render_system::GlyphRecord& g, float X, float Y) {
        // Quads are indexed within their part of the store (16-bit indices).
        const uint16_t b = static_cast<uint16_t>(vertices.size() % kPart);
        // Y is the glyph's bottom edge and y grows downwards: with Y 30 and height 12 the quad
        // spans 18 to 30. The corners run top left, top right, bottom right, bottom left, and the
        // third glyph of a part gets the indices 8, 9, 10, 8, 10, 11.
        vertices.emplace_back(X, Y - g.height, 0.0f, 1, 1, 1, 1, g.atlas_left, g.atlas_top);
        vertices.emplace_back(X + g.width, Y - g.height, 0.0f, 1, 1, 1, 1, g.atlas_right, g.atlas_top);
        vertices.emplace_back(X + g.width, Y, 0.0f, 1, 1, 1, 1, g.atlas_right, g.atlas_bottom);
        vertices.emplace_back(X, Y, 0.0f, 1, 1, 1, 1, g.atlas_left, g.atlas_bottom);
        for (uint16_t k : {0, 1, 2, 0, 2, 3}) indices.push_back(static_cast<uint16_t>(b + k));
    };
    // The gap layout handles a single line, so word_wrap plays no part in it.
    if (gap_at != std::wstring::npos) lay_out_line_with_gap(*font_, text, box, alignment, gap_at, gap, quad);
    else lay_out_glyphs(*font_, text, box, alignment, word_wrap, quad);
}

} // namespace user_interface
} // namespace kx
