#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace kx {
namespace graphics {
class BaseTexture;
} // namespace graphics

namespace render_system {

class TrueTypeFont;

// Style flags of a font request.
enum FontStyleFlags : uint32_t {
    kFontStyleRegular = 1,
    kFontStyleBold = 2,
    kFontStyleItalic = 4,
};

// Source of fonts by face, pixel size, style and glyph set.
class BaseFontsManager {
public:
    virtual ~BaseFontsManager();

    virtual std::shared_ptr<TrueTypeFont> on_get_font(const std::string& face, int32_t pixel_size,
                                                      uint32_t style_flags, bool numeric_only) = 0;
    virtual std::shared_ptr<graphics::BaseTexture> on_get_font_texture(const std::string& face,
                                                                       int32_t pixel_size, uint32_t style_flags,
                                                                       bool numeric_only, uint8_t device_index) = 0;

    // Regular style.
    std::shared_ptr<TrueTypeFont> get_font(const std::string& face, int32_t pixel_size, bool numeric_only);
    std::shared_ptr<graphics::BaseTexture> get_font_texture(const std::string& face, int32_t pixel_size,
                                                            bool numeric_only, uint8_t device_index);

    // "<face>_<size>[_regular][_bold][_italic][_num].ttfd", and the same with ".png".
    static std::string font_file_name(const std::string& face, int32_t pixel_size, uint32_t style_flags,
                                      bool numeric_only);
    static std::string font_texture_file_name(const std::string& face, int32_t pixel_size,
                                              uint32_t style_flags, bool numeric_only);
};

// The process-wide fonts manager that the start-up sets; empty before.
std::shared_ptr<BaseFontsManager> fonts_manager();
void set_fonts_manager(std::shared_ptr<BaseFontsManager> manager);

// The font atlas picture {file name, 1503, device 0}; empty when unavailable.
std::shared_ptr<graphics::BaseTexture> font_texture_by_name(const std::string& file_name);

} // namespace render_system
} // namespace kx
