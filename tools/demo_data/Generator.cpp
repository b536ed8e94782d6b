#include "Generator.h"

#include "Art.h"
#include "Scenes.h"
#include "Sounds.h"
#include "campaign_story.h"
#include "default_city_map.h"

#include "kx/image/Image.h"
#include "kx/render_system/BaseFontsManager.h"
#include "kx/render_system/GlyphAtlas.h"
#include "kx/render_system/TrueTypeFont.h"
#include "kx/system_tools/text.h"
#include "kx/xml_parser/xml_syntax.h"
#include "platform/glyphs/GlyphFont.h"
#include "platform/window/CursorFile.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

namespace demo_data {

namespace fs = std::filesystem;
using kx::xml_parser::XMLNode;

std::wstring& text_characters() {
    static std::wstring characters;
    return characters;
}

// The story files ship with the campaign's story merged in; every other
// source as it stands.
std::string read_source(const std::string& sources, const std::string& path) {
    static std::map<std::string, std::map<std::string, std::string>> stories;
    auto story = stories.find(sources);
    if (story == stories.end()) story = stories.emplace(sources, kx::cells_game::campaign_story_files(sources)).first;
    const std::string relative = fs::path(path).lexically_relative(sources).generic_string();
    const auto merged = story->second.find(relative);
    return merged == story->second.end() ? read_file(path) : merged->second;
}

std::shared_ptr<XMLNode> read_source_xml(const std::string& path) { return parse_source_xml(path, read_file(path)); }

std::shared_ptr<XMLNode> parse_source_xml(const std::string& path, std::string text) {
    for (size_t start = text.find("<!--"); start != std::string::npos; start = text.find("<!--", start)) {
        const size_t end = text.find("-->", start);
        if (end == std::string::npos) throw DataError(path + ": unclosed comment");
        text.erase(start, end + 3 - start);
    }
    std::shared_ptr<XMLNode> root = kx::xml_parser::try_read_xml(text);
    if (!root) throw DataError(path + ": not readable XML");
    return root;
}

namespace {

std::string stem(const std::string& path) { return fs::path(path).stem().string(); }
std::string file_name(const std::string& path) { return fs::path(path).filename().string(); }

// The ten dictionaries, written as UTF-16 little-endian. The sources are the
// dictionary format in UTF-8: a key line ("[key]" one form, "<key>" two,
// "-key-" three), then its forms; keys are lower case (look-ups lower-case them).
void make_dictionaries(const std::string& sources, DataSet& data) {
    static const char* const kNames[] = {"architect", "minigames", "levels",  "tutorials", "scenario",
                                         "city",      "wears",     "hog",     "posts",     "idles"};
    for (const char* name : kNames) {
        const std::string path = sources + "/dictionaries/" + name + ".dictionary.txt";
        std::wstring text = kx::system_tools::from_utf8(fs::exists(path) ? read_source(sources, path) : std::string());
        std::wistringstream lines(text);
        std::wstring line;
        std::wstring out;
        int forms_left = 0;
        while (std::getline(lines, line)) {
            if (!line.empty() && line.back() == L'\r') line.pop_back();
            if (line == L"<resource_end>") break;
            if (forms_left == 0) {
                if (line.empty()) continue;
                if (line.size() < 3) throw DataError(path + ": key line too short: " + kx::system_tools::to_utf8(line));
                for (wchar_t c : line) {
                    if (c >= L'A' && c <= L'Z') throw DataError(path + ": key with capitals: " + kx::system_tools::to_utf8(line));
                }
                forms_left = line[0] == L'-' ? 3 : line[0] == L'<' ? 2 : 1;
            } else {
                --forms_left;
                text_characters() += line;
            }
            out += line + L"\r\n";
        }
        if (forms_left) throw DataError(path + ": the last key lacks forms");
        out += L"<resource_end>\r\n";
        data.add_disk_file(std::string(folders::kDictionaries) + name + ".dictionary", kx::system_tools::to_utf16le(out));
    }
}

// The game's XML documents, read and written again by the engine.
void make_xml_documents(const std::string& sources, DataSet& data) {
    const std::pair<const char*, const char*> kinds[] = {{"/xml/common", folders::kCommonXml},
                                                         {"/xml/en", folders::kLocalizedXml}};
    for (const auto& kind : kinds) {
        for (const std::string& path : files_in(sources + kind.first, ".xml")) {
            std::string text;
            kx::xml_parser::write_xml(text, *parse_source_xml(path, read_source(sources, path)));
            data.add_archive_file(std::string(kind.second) + file_name(path), text);
        }
    }
}

// Option files shipped beside the program. A value ending in ".png" names a
// picture of the "screenbranding" folder, which must exist.
void make_option_files(const std::string& sources, DataSet& data) {
    for (const std::string& path : files_in(sources + "/options", ".dat")) {
        const std::string text = read_file(path);
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            const size_t equals = line.find('=');
            if (equals == std::string::npos) throw DataError(path + ": line without \"=\": " + line);
            const std::string value = line.substr(equals + 1);
            if (value.size() > 4 && value.compare(value.size() - 4, 4, ".png") == 0) {
                data.require_disk_file(folders::kBranding + value, path);
            }
        }
        data.add_disk_file(file_name(path), text);
    }
}

std::string cursor_bytes(const Canvas& canvas, int hot_x, int hot_y, const std::string& name);

namespace {

// What the rim of one pixel around a picture holds.
enum class Rim { clear, full, partly };

Rim rim_of(const Canvas& canvas) {
    const Canvas::Pixels drawn = canvas.pixels();
    const int w = canvas.width(), h = canvas.height();
    bool any = false, all = true;
    auto look = [&](int x, int y) {
        unsigned char rgba[4];
        drawn.at(x, y, rgba);
        any = any || rgba[3] != 0;
        all = all && rgba[3] != 0;
    };
    for (int x = 0; x < w; ++x) look(x, 0), look(x, h - 1);
    for (int y = 0; y < h; ++y) look(0, y), look(w - 1, y);
    return !any ? Rim::clear : (all ? Rim::full : Rim::partly);
}

// A sprite drawn up to or past its rectangle would show cut flat where it
// meets the rectangle; it is shrunk about its centre, just enough for all it
// draws to lie inside a see-through rim of one pixel. Pictures that fill
// their whole rectangle (backgrounds, panels) and those marked edge="tile"
// (they join their neighbours) keep their size.
void keep_clear_rim(Canvas& canvas, const kx::xml_parser::XMLNode& recipe, const RecipeBook& book) {
    if (rim_of(canvas) != Rim::partly) return;
    const int w = canvas.width(), h = canvas.height();
    // Drawn again with room around it to find where its drawing ends.
    constexpr int kRoom = 48;
    Canvas roomy(w + 2 * kRoom, h + 2 * kRoom);
    cairo_translate(roomy.cairo(), kRoom, kRoom);
    draw_shapes(roomy, recipe, &book);
    int left = roomy.width(), top = roomy.height(), right = -1, bottom = -1;
    {
        const Canvas::Pixels drawn = roomy.pixels();
        for (int y = 0; y < roomy.height(); ++y) {
            for (int x = 0; x < roomy.width(); ++x) {
                unsigned char rgba[4];
                drawn.at(x, y, rgba);
                if (rgba[3] == 0) continue;
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        }
    }
    // The ink's extent in the picture's own coordinates, pixel edges included.
    const double x0 = left - kRoom, x1 = right + 1 - kRoom, y0 = top - kRoom, y1 = bottom + 1 - kRoom;
    const double cx = w / 2.0, cy = h / 2.0;
    cairo_t* cr = canvas.cairo();
    // Anti-aliasing and hinted text may still touch the rim by a fraction of
    // a pixel: a little more room each time.
    for (int attempt = 0; attempt < 4 && rim_of(canvas) == Rim::partly; ++attempt) {
        const double extra = 1.0 + 0.5 * attempt;
        double scale = 1.0;
        auto fit = [&](double reach, double room) {
            if (reach > room) scale = std::min(scale, room / reach);
        };
        fit(cx - x0, cx - extra);
        fit(x1 - cx, w - extra - cx);
        fit(cy - y0, cy - extra);
        fit(y1 - cy, h - extra - cy);
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, scale, scale);
        cairo_translate(cr, -cx, -cy);
        draw_shapes(canvas, recipe, &book);
        cairo_restore(cr);
    }
    if (rim_of(canvas) == Rim::partly) {
        throw DataError(recipe.attribute_string("name", "") + ": the drawing does not fit inside a clear rim");
    }
}

} // namespace

// Textures drawn from the recipes of data_src/art: <textures> holding
// <texture name width height kind="ui|branding" edge="tile">shapes</texture>; a tile joins its
// neighbours, so it may draw up to its edge.
void make_textures(const std::string& sources, DataSet& data) {
    std::vector<std::pair<std::string, std::shared_ptr<kx::xml_parser::XMLNode>>> roots;
    RecipeBook book;
    for (const std::string& path : files_in(sources + "/art", ".xml")) {
        roots.emplace_back(path, read_source_xml(path));
        for (const auto& texture : roots.back().second->children()) {
            book[texture->attribute_string("name", "")] = texture;
        }
    }
    for (const auto& [path, root] : roots) {
        for (const auto& texture : root->children()) {
            const std::string name = texture->attribute_string("name", "");
            if (name.empty() || name.find("..") != std::string::npos) throw DataError(path + ": bad texture name");
            Canvas canvas(texture->attribute_int("width", 0), texture->attribute_int("height", 0));
            draw_shapes(canvas, *texture, &book);
            if (texture->attribute_string("edge", "") != "tile") keep_clear_rim(canvas, *texture, book);
            const std::string kind = texture->attribute_string("kind", "");
            if (kind == "branding") {
                data.add_disk_file(folders::kBranding + name, canvas.png());
            } else if (kind == "framelist") {
                data.add_archive_file(folders::kFrameLists + name, canvas.png());
            } else if (kind == "cursor") {
                if (name.find('/') != std::string::npos) throw DataError(path + ": a cursor name holds no folder");
                data.add_disk_file(folders::kCursors + name,
                                   cursor_bytes(canvas, texture->attribute_int("hot_x", 0),
                                                texture->attribute_int("hot_y", 0), path + ": " + name));
            } else if (kind == "ui") {
                data.add_archive_file(folders::kUiTextures + name, canvas.png());
            } else {
                data.add_archive_file(folders::kTextures + name, canvas.png());
            }
        }
    }
}

// A cursor file: 32-bit colour with an AND mask, in the icon-directory layout
// cursor files have; checked with the program's own cursor reader.
std::string cursor_bytes(const Canvas& canvas, int hot_x, int hot_y, const std::string& name) {
    const int w = canvas.width();
    const int h = canvas.height();
    if (w < 1 || h < 1 || w > 255 || h > 255 || hot_x < 0 || hot_y < 0 || hot_x >= w || hot_y >= h) {
        throw DataError(name + ": a cursor is 1 to 255 pixels a side, its hot spot inside");
    }
    std::string bytes;
    auto u16 = [&bytes](uint32_t v) { bytes += char(v & 255); bytes += char((v >> 8) & 255); };
    auto u32 = [&u16](uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); };
    const uint32_t mask_row = ((uint32_t(w) + 31) / 32) * 4;
    const uint32_t image_size = 40 + uint32_t(w * h) * 4 + mask_row * uint32_t(h);
    u16(0); u16(2); u16(1);                                      // directory: cursor, one image
    bytes += char(w); bytes += char(h); bytes += '\0'; bytes += '\0';
    u16(uint32_t(hot_x)); u16(uint32_t(hot_y));                  // hot spot
    u32(image_size); u32(6 + 16);
    u32(40); u32(uint32_t(w)); u32(uint32_t(h) * 2); u16(1); u16(32); // bitmap header, height doubled
    u32(0); u32(0); u32(0); u32(0); u32(0); u32(0);
    const Canvas::Pixels drawn = canvas.pixels();
    for (int y = h - 1; y >= 0; --y) {                           // colour rows, bottom first, BGRA
        for (int x = 0; x < w; ++x) {
            unsigned char p[4];
            drawn.at(x, y, p);
            bytes += char(p[2]); bytes += char(p[1]); bytes += char(p[0]); bytes += char(p[3]);
        }
    }
    for (int y = h - 1; y >= 0; --y) {                           // AND mask: 1 where transparent
        std::string row(mask_row, '\0');
        for (int x = 0; x < w; ++x) {
            unsigned char p[4];
            drawn.at(x, y, p);
            if (p[3] < 128) row[size_t(x / 8)] = char(row[size_t(x / 8)] | (0x80 >> (x % 8)));
        }
        bytes += row;
    }
    const auto check = platform::window::read_cursor(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (!check || check->width != w || check->height != h || check->hot_x != hot_x || check->hot_y != hot_y) {
        throw DataError(name + ": the cursor reader does not take the cursor written");
    }
    return bytes;
}

// "default.cur": a 32 x 32 arrow with its hot spot at the tip. The other
// cursors are recipes of data_src/art (kind "cursor").
void make_cursor(const std::string&, DataSet& data) {
    constexpr int kSide = 32;
    Canvas canvas(kSide, kSide);
    cairo_t* cr = canvas.cairo();
    cairo_move_to(cr, 2, 1);
    cairo_line_to(cr, 2, 24);
    cairo_line_to(cr, 8, 19);
    cairo_line_to(cr, 12, 28);
    cairo_line_to(cr, 16, 26);
    cairo_line_to(cr, 12, 18);
    cairo_line_to(cr, 20, 18);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 0.98, 0.9, 0.55, 1);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0.1, 0.08, 0.2, 1);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    data.add_disk_file(std::string(folders::kCursors) + "default.cur", cursor_bytes(canvas, 2, 1, "default.cur"));
}

std::wstring characters_of_file(const std::string& path) {
    return fs::exists(path) ? kx::system_tools::from_utf8(read_file(path)) : std::wstring();
}

// Sorted, without repeats or line breaks.
std::wstring glyph_set(const std::wstring& characters) {
    std::set<wchar_t> set(characters.begin(), characters.end());
    std::wstring out;
    for (wchar_t c : set) {
        if (c >= 32) out += c;
    }
    return out;
}

// Glyph lists on disk and every font of data_src/fonts/fonts.xml as ".ttfd"
// and atlas, rasterised by the engine from the installed face nearest to the name.
void make_fonts(const std::string& sources, DataSet& data) {
    std::wstring base;
    for (wchar_t c = 32; c < 127; ++c) base += c;
    for (wchar_t c = 160; c < 256; ++c) base += c;
    base = glyph_set(base + text_characters() + characters_of_file(sources + "/fonts/base_glyphs.txt"));
    const std::wstring numeric = glyph_set(characters_of_file(sources + "/fonts/numeric_glyphs.txt"));
    data.add_disk_file(std::string(folders::kGlyphLists) + "base_ttf_glyphs.txt", kx::system_tools::to_utf16le(base));
    data.add_disk_file(std::string(folders::kGlyphLists) + "numeric_ttf_glyphs.txt",
                       kx::system_tools::to_utf16le(numeric));

    const std::string list = sources + "/fonts/fonts.xml";
    if (!fs::exists(list)) return;
    const auto root = read_source_xml(list);
    for (const auto& entry : root->children()) {
        const std::string face = entry->attribute_string("face", "");
        const int32_t size = entry->attribute_int("size", 0);
        const bool numeric_only = entry->attribute_bool("numeric", false);
        const std::wstring& glyphs = numeric_only ? numeric : base;
        if (face.empty() || size <= 0 || glyphs.empty()) throw DataError(list + ": bad font entry");
        auto glyph_font = platform::glyphs::open_font(face, float(size), platform::glyphs::FontStyle::regular);
        if (!glyph_font) throw DataError("no installed face to draw \"" + face + "\" with");
        kx::render_system::GlyphAtlas atlas;
        if (!kx::render_system::build_glyph_atlas(glyphs, *glyph_font, atlas)) {
            throw DataError("the glyphs of \"" + face + "\" do not fit an atlas");
        }
        kx::render_system::TrueTypeFont font;
        font.set_metrics(glyph_font->line_height(), glyph_font->ascent(), glyph_font->descent(),
                         glyph_font->line_spacing(), glyph_font->advance(L' '));
        for (const auto& glyph : atlas.glyphs) font.add_glyph(glyph.first, glyph.second);
        std::ostringstream ttfd;
        font.save(ttfd);
        kx::image::Image picture(kx::mathematics::Vector2l(atlas.width, atlas.height));
        picture.pixels() = atlas.pixels;
        std::ostringstream png;
        if (picture.save(png, kx::image::ImageType::Png) == 0) throw DataError("the PNG writer failed");
        using kx::render_system::BaseFontsManager;
        const uint32_t style = kx::render_system::kFontStyleRegular;
        data.add_archive_file(folders::kFonts + BaseFontsManager::font_file_name(face, size, style, numeric_only),
                              ttfd.str());
        data.add_archive_file(folders::kFonts + BaseFontsManager::font_texture_file_name(face, size, style, numeric_only),
                              png.str());
    }
}

// Expected byte counts of the resource groups the game loads with progress:
// data_src/segments/<name>.txt lists archive paths; the segment holds the sum of their sizes.
void make_segments(const std::string& sources, DataSet& data) {
    for (const std::string& path : files_in(sources + "/segments", ".txt")) {
        std::istringstream lines(read_file(path));
        uint64_t total = 0;
        for (std::string line; std::getline(lines, line);) {
            if (line.empty() || line[0] == '#') continue;
            total += data.archive_file(line).size();
        }
        std::string bytes;
        for (int i = 0; i < 4; ++i) bytes += char((total >> (8 * i)) & 255);
        data.add_archive_file(folders::kSegments + stem(path), bytes);
    }
}

// The default city grid, made by the grid's own writer.
// Frame-list documents, named by their path under "framelists" without ".xml";
// every picture they name must have been drawn.
void make_frame_lists(const std::string& sources, DataSet& data) {
    const std::filesystem::path root = sources + "/framelists";
    if (!std::filesystem::exists(root)) return;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file() && entry.path().extension() == ".xml") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        std::string name = std::filesystem::relative(path, root).replace_extension().generic_string();
        const auto document = read_source_xml(path.string());
        const auto animation = document->child("animation");
        if (!animation) throw DataError(path.string() + ": no <animation>");
        const std::string file = animation->attribute_string("file", name);
        for (int32_t i = 0; i < animation->attribute_int("frames", 1); ++i) {
            char digits[8];
            std::snprintf(digits, sizeof digits, "%03d", static_cast<int>(i % 1000));
            data.require_archive_file(folders::kFrameLists + file + digits + ".png", "frame list " + name);
        }
        std::string text;
        kx::xml_parser::write_xml(text, *document);
        data.add_archive_file(folders::kFrameLists + name, text);
    }
}

void make_city_map(const std::string&, DataSet& data) {
    data.add_archive_file(std::string(folders::kCity) + "default.city_map", kx::cells_game::default_city_map_text());
}

} // namespace

const std::vector<Step>& steps() {
    static const std::vector<Step> list = {
        {"dictionaries", make_dictionaries},
        {"xml documents", make_xml_documents},
        {"level descriptions", make_level_descriptions},
        {"option files", make_option_files},
        {"textures", make_textures},
        {"scenes", make_scenes},
        {"hero figures", make_hero_figures},
        {"picture games", make_picture_games},
        {"animations", make_animations},
        {"frame lists", make_frame_lists},
        {"cursor", make_cursor},
        {"sounds", make_sounds},
        {"city grid", make_city_map},
        // Fonts after everything that adds texts, segments last (they measure the rest).
        {"fonts", make_fonts},
        {"segments", make_segments},
    };
    return list;
}

} // namespace demo_data
