/*
 * Finds a font by name and, when none is there, draws its glyphs into an atlas picture with an
 * installed face. on_get_font looks the name up, reads a glyph list and passes it to
 * rasterise_font, which fills the font, stores the atlas picture under the texture's file name and
 * gives the font to the font context. on_get_font_texture turns that picture into a texture when
 * asked, and falls back to a lookup by name for other fonts. mutex_ guards both maps, while a
 * separate mutex per font name covers the long rasterisation.
 */
#include "kx/base_game/FontsManager.h"

#include "kx/file_system/FileSystemManager.h"
#include "kx/file_system/paths.h"
#include "kx/graphics/BaseTexture.h"
#include "kx/graphics/GraphicsDevice.h"
#include "kx/graphics/device_calls.h"
#include "kx/image/Image.h"
#include "kx/input_output/ucs2_conversion.h"
#include "kx/render_system/GlyphAtlas.h"
#include "kx/render_system/TrueTypeFont.h"
#include "kx/render_system/TrueTypeFontResourceContext.h"
#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ResourceType.h"
#include "kx/system_tools/widen.h"
#include "platform/glyphs/GlyphFont.h"

#include <iterator>
#include <locale>
#include <vector>

namespace kx {
namespace base_game {

namespace {

std::wstring program_fonts_folder() {
    return file_system::normalize_path(L"file://" + file_system::executable_directory() + L"data/" +
                                       L"pc/common/fonts");
}

// The whole value has to match: 2 and 4 are the bold and italic bits and 6 is both together, but
// 3, which also has the 2 bit set, falls through to regular.
platform::glyphs::FontStyle glyph_style(uint32_t style_flags) {
    switch (style_flags) {
    case 2:
        return platform::glyphs::FontStyle::bold;
    case 4:
        return platform::glyphs::FontStyle::italic;
    case 6:
        return platform::glyphs::FontStyle::bold_italic;
    default:
        return platform::glyphs::FontStyle::regular;
    }
}

// Face names come from code, but a name that could leave the font folder is
// not used as a file name.
bool plain_file_name(const std::string& name) {
    // The ".." test applies anywhere in the name, so "a..b" is refused too. A refused name costs
    // the font only its picture file; the atlas is still kept in memory.
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos && name.find(':') == std::string::npos;
}

// Returns null when there is no device 0, no texture could be made or the texture came out smaller
// than the picture. The size check stands before the lock, so a failed upload leaves nothing
// locked.
std::shared_ptr<graphics::BaseTexture> upload(const image::Image& picture, const std::string& name) {
    graphics::GraphicsDevice* device = graphics::device_at(0);
    if (!device) return nullptr;
    std::shared_ptr<graphics::BaseTexture> texture = graphics::create_texture_call(device);
    if (!texture) return nullptr;
    texture->set_id(resource_manager::ResourceId(name, resource_manager::ResourceType::FontTexture, 0));
    const uint32_t w = static_cast<uint32_t>(picture.width());
    const uint32_t h = static_cast<uint32_t>(picture.height());
    // The device picks the real size, which may exceed the picture's. The extra columns and rows
    // are cleared further down.
    texture->create(device->texture_size(w), device->texture_size(h), graphics::TextureFormat::Color32);
    if (texture->width() < w || texture->height() < h) return nullptr;
    texture->lock(0, 0, texture->width(), texture->height(), graphics::kLockDiscard);
    // The atlas is kept bottom row first; textures take the top row first.
    for (uint32_t row = 0; row < h; ++row)
        texture->write_pixels(picture.pixels().data(), 0, h - 1 - row, w * 4, 0, row, w, 1);
    // One row of zeros is enough for both fills because they pass a source pitch of 0, which reads
    // the same row again for each line. For a 64x64 picture in a 128x128 texture, the first fill
    // clears columns 64 to 127 of rows 0 to 63, the second clears rows 64 to 127 in full width.
    const std::vector<uint8_t> zeros(static_cast<size_t>(texture->width()) * 4, 0);
    if (texture->width() > w) texture->write_pixels(zeros.data(), 0, 0, 0, w, 0, texture->width() - w, h);
    if (texture->height() > h)
        texture->write_pixels(zeros.data(), 0, 0, 0, 0, h, texture->width(), texture->height() - h);
    texture->unlock();
    // The atlas entry watches the texture after the plug-in that made it (and
    // its reference count) may be unloaded: hand out a holder made here, whose
    // last release lets the plug-in's texture go while the plug-in is loaded.
    return std::shared_ptr<graphics::BaseTexture>(texture.get(),
                                                  [texture](graphics::BaseTexture*) mutable { texture.reset(); });
}

} // namespace

FontsManager::FontsManager(WindowHandle window) : FontsManager(window, program_fonts_folder()) {}

FontsManager::FontsManager(WindowHandle window, const std::wstring& fonts_folder_url)
    : window_(window), fonts_folder_(fonts_folder_url) {}

FontsManager::~FontsManager() = default;

// Creates the mutex on the first request for a name and keeps it in the map, so later callers for
// that name get the same one. mutex_ is released on return, before the caller waits on the name's
// mutex; a long rasterisation therefore does not hold up requests for other fonts.
std::shared_ptr<std::mutex> FontsManager::lock_for(const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::shared_ptr<std::mutex>& entry = name_locks_[name];
    if (!entry) entry = std::make_shared<std::mutex>();
    return entry;
}

// Stream buffer iterators read unformatted, so spaces and line breaks in the list arrive as
// characters as well.
std::wstring FontsManager::read_glyph_list(std::wistream& stream) {
    return std::wstring(std::istreambuf_iterator<wchar_t>(stream), std::istreambuf_iterator<wchar_t>());
}

std::shared_ptr<render_system::TrueTypeFont> FontsManager::on_get_font(const std::string& face, int32_t pixel_size,
                                                                       uint32_t style_flags, bool numeric_only) {
    const std::string name = font_file_name(face, pixel_size, style_flags, numeric_only);
    if (auto font = render_system::true_type_font_by_name(name)) return font;

    // Two threads asking for the same missing font: the second waits and
    // finds the first one's font in the cache.
    const std::shared_ptr<std::mutex> name_lock = lock_for(name);
    std::lock_guard<std::mutex> rasterising(*name_lock);
    if (auto font = render_system::true_type_font_by_name(name)) return font;

    // The numeric flag picks the shorter purpose-made list here and is also part of the font's
    // name, so both variants of a face can exist side by side.
    const std::wstring list_url = file_system::normalize_path(
        fonts_folder_ + (numeric_only ? L"/numeric_ttf_glyphs.txt" : L"/base_ttf_glyphs.txt"));
    std::shared_ptr<std::wistream> list = file_system::FileSystemManager::instance().open_wide_input_stream(list_url);
    if (!list) return nullptr;
    // The conversion has to be in place before the first read, since it decides how the file's
    // bytes become wide characters.
    list->imbue(std::locale(std::locale::classic(), new input_output::unicode::ucs2_conversion()));
    const std::wstring glyphs = read_glyph_list(*list);
    list.reset();

    // Called with the name's mutex held but not mutex_: rasterise_font locks mutex_ itself, and
    // std::mutex cannot be locked twice by one thread.
    std::shared_ptr<render_system::TrueTypeFont> made =
        rasterise_font(glyphs, numeric_only, window_, face, pixel_size, style_flags);
    // Without a font context to keep it, the font made here still serves.
    if (auto font = render_system::true_type_font_by_name(name)) return font;
    return made;
}

std::shared_ptr<graphics::BaseTexture> FontsManager::on_get_font_texture(const std::string& face, int32_t pixel_size,
                                                                         uint32_t style_flags, bool numeric_only,
                                                                         uint8_t) {
    const std::string name = font_texture_file_name(face, pixel_size, style_flags, numeric_only);
    {
        // The lock stays held through the upload, so two threads asking for the same atlas share
        // one texture. The weak pointer expires when the last user lets go, and the next request
        // uploads the kept picture again. A failed upload stores null, which makes the next call
        // try once more.
        std::lock_guard<std::mutex> lock(mutex_);
        auto found = atlases_.find(name);
        if (found != atlases_.end()) {
            std::shared_ptr<graphics::BaseTexture> texture = found->second.texture.lock();
            if (!texture) {
                texture = upload(*found->second.picture, name);
                found->second.texture = texture;
            }
            return texture;
        }
    }
    return render_system::font_texture_by_name(name);
}

std::shared_ptr<render_system::TrueTypeFont> FontsManager::rasterise_font(const std::wstring& glyphs, bool numeric_only,
                                                                          WindowHandle, const std::string& face,
                                                                          int32_t pixel_size, uint32_t style_flags) {
    // Both names must come from the same functions and arguments that on_get_font and
    // on_get_font_texture use, because they serve as the keys under which the results are found
    // again.
    const std::string ttfd_name = font_file_name(face, pixel_size, style_flags, numeric_only);
    const std::string png_name = font_texture_file_name(face, pixel_size, style_flags, numeric_only);
    auto font = std::make_shared<render_system::TrueTypeFont>();
    font->set_id(resource_manager::ResourceId(ttfd_name, resource_manager::ResourceType::TrueTypeFont, 0));

    render_system::GlyphAtlas atlas;
    bool packed = false;
    if (auto glyph_font = platform::glyphs::open_font(face, float(pixel_size), glyph_style(style_flags))) {
        // Metrics are set before packing, so they survive when the glyphs do not fit. The last
        // value is the advance of a space.
        font->set_metrics(glyph_font->line_height(), glyph_font->ascent(), glyph_font->descent(),
                          glyph_font->line_spacing(), glyph_font->advance(L' '));
        packed = render_system::build_glyph_atlas(glyphs, *glyph_font, atlas);
    } else {
        // Nothing installed to draw with: a font without glyphs over an empty atlas.
        atlas.width = atlas.height = 64;
        // Four bytes per pixel, 16384 in all, each zero.
        atlas.pixels.assign(64 * 64 * 4, 0);
        packed = true;
    }

    // When no atlas size holds the glyphs the font keeps its metrics and has
    // no glyphs: text in it draws nothing.
    if (packed) {
        auto picture = std::make_shared<image::Image>(mathematics::Vector2l(atlas.width, atlas.height));
        picture->pixels() = atlas.pixels;
        for (const auto& glyph : atlas.glyphs) font->add_glyph(glyph.first, glyph.second);
        if (plain_file_name(png_name)) {
            const std::wstring url = file_system::normalize_path(fonts_folder_ + L"/" + system_tools::widen(png_name));
            // Writing the file is optional: when the stream cannot be opened, the atlas still goes
            // into atlases_ below and the font works for this run.
            if (auto out = file_system::FileSystemManager::instance().open_output_stream(url)) {
                picture->save(*out, image::ImageType::Png);
            }
        }
        // Taken only after drawing and saving, so texture requests for other fonts do not wait for
        // them. The entry is stored before the font is adopted below, so a thread that gets the
        // font from the context already finds its atlas.
        std::lock_guard<std::mutex> lock(mutex_);
        Atlas& entry = atlases_[png_name];
        entry.picture = picture;
        // Drops the link to a texture made from an earlier picture of the same name, so the next
        // request uploads the new one.
        entry.texture.reset();
    }

    std::shared_ptr<resource_manager::ResourceContextManager> resources = resource_manager::resource_context_manager();
    auto context = resources ? std::dynamic_pointer_cast<render_system::TrueTypeFontResourceContext>(
                                   resources->context_for_type(resource_manager::ResourceType::TrueTypeFont))
                             : nullptr;
    if (context) context->adopt(font);
    return font;
}

} // namespace base_game
} // namespace kx
