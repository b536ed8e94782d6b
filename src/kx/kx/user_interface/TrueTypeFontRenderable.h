#pragma once

#include "kx/user_interface/BaseControlRenderable.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kx {
namespace render_system {
class RenderContext;
} // namespace render_system

namespace user_interface {

class SimpleTrueTypeFontPrimitive;

// Lays out and draws the text of its TrueTypeTextControl at every render.
class TrueTypeFontRenderable : public BaseControlRenderable {
public:
    KX_DECLARE_TYPE_ID();
    int32_t type_id() const override;

    TrueTypeFontRenderable(const render_system::RenderContext* render_context, const std::string& face,
                           int32_t pixel_size, bool numeric_only);
    ~TrueTypeFontRenderable() override;

    // A copy with a working copy of the text primitive.
    std::shared_ptr<render_system::BaseRenderable> on_clone() const override;
    void render(render_system::DrawState& state) override;
    int32_t pass_order() const override;
    void on_control_colour_changed() override;

    SimpleTrueTypeFontPrimitive& text_primitive() { return *primitive_; }

protected:
    TrueTypeFontRenderable(const TrueTypeFontRenderable& other);

private:
    std::shared_ptr<SimpleTrueTypeFontPrimitive> primitive_;
};

} // namespace user_interface
} // namespace kx
