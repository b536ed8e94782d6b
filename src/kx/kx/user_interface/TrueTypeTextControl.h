#pragma once

#include "kx/user_interface/BaseControl.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kx {
namespace render_system {
class TrueTypeFont;
} // namespace render_system

namespace user_interface {

// A text label drawn in a pre-rasterised font; its renderable reads the text,
// alignment and word wrap at every draw.
class TrueTypeTextControl : public BaseControl {
    KX_DECLARE_TYPE_ID();

public:
    TrueTypeTextControl(UserInterfaceContext* context, const std::string& name, const std::string& face,
                        int32_t pixel_size, bool numeric_only);

    int32_t type_id() const override;
    // A copy keeps its class, text and font, and draws.
    Pointer on_clone() const override;

    const std::wstring& text() const { return text_; }
    void set_text(const std::wstring& text) { text_ = text; }

    std::shared_ptr<render_system::TrueTypeFont> font;
    // The anchor bits: left and top by default.
    uint8_t alignment_flags = kAnchorLeft | kAnchorTop;
    bool word_wrap = false;

protected:
    TrueTypeTextControl(const TrueTypeTextControl& other);

private:
    std::wstring text_;
};

} // namespace user_interface
} // namespace kx
