#pragma once

#include "kx/render_system/BaseFontsManager.h"

#include <cstdint>
#include <istream>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace kx {
namespace image {
class Image;
} // namespace image

namespace base_game {

// Serves fonts from their ".ttfd" files and, when a font has none,
// rasterises it from the installed face nearest to its name, with the
// characters of a glyph list.
class FontsManager : public render_system::BaseFontsManager {
public:
    using WindowHandle = void*;

    // Glyph lists and written atlases live in the program's plain font
    // folder ("data/pc/common/fonts" beside it), or in the given folder URL.
    explicit FontsManager(WindowHandle window = nullptr);
    FontsManager(WindowHandle window, const std::wstring& fonts_folder_url);
    ~FontsManager() override;

    std::shared_ptr<render_system::TrueTypeFont> on_get_font(const std::string& face, int32_t pixel_size,
                                                             uint32_t style_flags, bool numeric_only) override;
    // A font rasterised in this run has its atlas uploaded from memory;
    // others come from the font texture files.
    std::shared_ptr<graphics::BaseTexture> on_get_font_texture(const std::string& face, int32_t pixel_size,
                                                               uint32_t style_flags, bool numeric_only,
                                                               uint8_t device_index) override;

    // The whole stream, one UTF-16 unit per character; a byte-order mark is kept.
    static std::wstring read_glyph_list(std::wistream& stream);

    // Makes the font, keeps it and its atlas in the caches and writes the
    // atlas picture into the font folder when it can. Returns the font.
    virtual std::shared_ptr<render_system::TrueTypeFont> rasterise_font(const std::wstring& glyphs, bool numeric_only,
                                                                        WindowHandle window, const std::string& face,
                                                                        int32_t pixel_size, uint32_t style_flags);

    const std::wstring& fonts_folder_url() const { return fonts_folder_; }

private:
    struct Atlas {
        std::shared_ptr<image::Image> picture;
        std::weak_ptr<graphics::BaseTexture> texture;
    };

    std::shared_ptr<std::mutex> lock_for(const std::string& name);

    WindowHandle window_;
    std::wstring fonts_folder_;
    std::mutex mutex_;
    // One rasterisation per font name at a time.
    std::map<std::string, std::shared_ptr<std::mutex>> name_locks_;
    // Atlas pictures of the fonts rasterised in this run. Textures are held
    // weakly: they belong to the graphics plug-in and must not outlive it.
    std::map<std::string, Atlas> atlases_;
};

} // namespace base_game
} // namespace kx
