#pragma once

#include "kx/graphics/DynamicPrimitive.h"
#include "kx/render_system/TextVertex.h"
#include "kx/user_interface/BasePrimitive.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kx {
namespace render_system {
class MaterialInstance;
class RenderContext;
class TrueTypeFont;
struct DrawState;
} // namespace render_system

namespace user_interface {

// Text in a pre-rasterised font, laid out and built anew at every draw. The
// offset is not used: the layout alone places the glyphs.
class SimpleTrueTypeFontPrimitive : public BasePrimitive {
public:
    // Font and atlas from the process-wide fonts manager.
    SimpleTrueTypeFontPrimitive(const render_system::RenderContext* render_context, const std::string& face,
                                int32_t pixel_size, bool numeric_only);
    // Shares the font, clones the material instance (atlas included) and
    // starts an empty store on the same device, so the copy draws too.
    SimpleTrueTypeFontPrimitive(const SimpleTrueTypeFontPrimitive& other);
    SimpleTrueTypeFontPrimitive& operator=(const SimpleTrueTypeFontPrimitive&) = delete;
    ~SimpleTrueTypeFontPrimitive() override;

    // Lays the text out in the box and draws it; an empty text draws nothing.
    void draw_text(const std::wstring& text, render_system::DrawState& state, const mathematics::Vector2f& box,
                   uint32_t alignment, bool word_wrap);
    // One line with a gap opened before a character (lay_out_line_with_gap).
    void draw_line_with_gap(const std::wstring& line, render_system::DrawState& state,
                            const mathematics::Vector2f& box, uint32_t alignment, size_t gap_at, float gap);

    const std::shared_ptr<render_system::TrueTypeFont>& font() const { return font_; }
    const std::shared_ptr<render_system::MaterialInstance>& material_instance() const { return material_instance_; }
    graphics::DynamicPrimitive<render_system::TextVertex>& vertex_store() { return *vertex_store_; }

private:
    void build_text(const std::wstring& text, const mathematics::Vector2f& box, uint32_t alignment, bool word_wrap,
                    size_t gap_at = std::wstring::npos, float gap = 0.0f);

    std::shared_ptr<render_system::TrueTypeFont> font_;
    std::shared_ptr<render_system::MaterialInstance> material_instance_;
    std::shared_ptr<graphics::DynamicPrimitive<render_system::TextVertex>> vertex_store_;
};

} // namespace user_interface
} // namespace kx
