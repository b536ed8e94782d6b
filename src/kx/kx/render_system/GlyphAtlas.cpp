/*
 * Rasterises a list of glyphs and packs them into one atlas picture. Each unit is drawn and
 * measured once into a cell; the cells are then laid out for the candidate sizes, and the pixels
 * are written for the winning size alone. Cells and places are parallel lists, so both must keep
 * glyph-list order.
 */
#include "kx/render_system/GlyphAtlas.h"

#include "platform/glyphs/GlyphFont.h"

#include <cmath>

namespace kx {
namespace render_system {

namespace {

constexpr int kSurfaceSize = 300;
constexpr int kSides[] = {64, 128, 256, 512, 1024};

// One glyph drawn and measured once; every candidate size packs these.
struct Cell {
    uint16_t unit = 0;
    float advance = 0.0f;
    float height = 0.0f;
    int width = 0;              // cell width in the atlas
    int columns = 0;            // columns copied: the cell and a two-pixel gap
    int rows = 0;               // rows copied: while r < height + 2
    std::vector<uint8_t> coverage; // rows x columns
};

// Width is the rounded-up measured width plus a rounded-up overhang of 15% of the height. With
// height 18 and width 9.5 that is 3 + 10 = 13, which gives 15 columns and 20 rows.
Cell draw_cell(uint16_t unit, const platform::glyphs::GlyphFont& font, platform::glyphs::CoverageSurface& surface) {
    Cell cell;
    cell.unit = unit;
    // All glyphs share one surface, so ink of the previous glyph has to go first.
    surface.clear();
    font.draw(unit, surface, static_cast<int>(kGlyphPenInset), 1);
    cell.advance = font.advance(unit);
    const platform::glyphs::CharacterBounds b = font.measure(unit);
    // A height or width that is not finite or not positive counts as 0, which keeps the
    // conversions to int below defined. Such a glyph still gets a cell of 2 rows and 2 columns.
    cell.height = std::isfinite(b.height) && b.height > 0.0f ? b.height : 0.0f;
    const float w = std::isfinite(b.width) && b.width > 0.0f ? b.width : 0.0f;
    const float overhang = 0.15f * cell.height;
    cell.width = static_cast<int>(std::ceil(overhang)) + static_cast<int>(std::ceil(w));
    cell.columns = cell.width + 2;
    for (int r = 0; float(r) < cell.height + 2.0f; ++r) ++cell.rows;
    cell.coverage.resize(static_cast<size_t>(cell.rows) * cell.columns);
    for (int r = 0; r < cell.rows; ++r)
        for (int c = 0; c < cell.columns; ++c)
            cell.coverage[static_cast<size_t>(r) * cell.columns + c] = surface.pixel(
                static_cast<int>(b.left + float(c)), static_cast<int>(b.top + float(r)));
    return cell;
}

struct Place {
    int x = 0;
    int y = 0;
};

// Where each cell goes in a W x H atlas; false when they do not all fit.
bool layout(const std::vector<Cell>& cells, int W, int H, std::vector<Place>& places) {
    places.clear();
    int x = 1;
    int y = 1;
    for (const Cell& cell : cells) {
        // One pixel stays free at the left and right edges. With W = 64 and cells 13 wide, x runs
        // 1, 16, 31, 46; the next would be 61, and 61 + 13 exceeds 63, so it wraps.
        if (x + cell.width > W - 1) {
            x = 1;
            y += static_cast<int>(cell.height + 2.0f);
        }
        // The width is tested again because a cell too wide for the atlas does not fit at x = 1
        // either.
        if (float(y) + cell.height + 2.0f > float(H) || x + cell.width > W - 1) return false;
        places.push_back({x, y});
        x += cell.width + 2;
    }
    return true;
}

void fill(const std::vector<Cell>& cells, const std::vector<Place>& places, int W, int H, GlyphAtlas& atlas) {
    atlas.width = W;
    atlas.height = H;
    atlas.pixels.assign(static_cast<size_t>(W) * H * 4, 0);
    atlas.glyphs.clear();
    const float fw = float(W);
    const float fh = float(H);
    for (size_t i = 0; i < cells.size(); ++i) {
        const Cell& cell = cells[i];
        const int x = places[i].x;
        const int y = places[i].y;
        // The copy reaches two pixels past the cell and may touch the atlas
        // edge; what falls outside is dropped.
        for (int r = 0; r < cell.rows; ++r) {
            // Cells are placed from the top down but rows are stored from the bottom up: with H =
            // 64, the first row of a cell at y = 1 goes to row 62.
            const int row = H - 1 - (y + r);
            if (row < 0) break;
            for (int c = 0; c < cell.columns && x + c < W; ++c) {
                uint8_t* p = &atlas.pixels[(static_cast<size_t>(row) * W + (x + c)) * 4];
                // Colour is white even where coverage is 0, so filtering inside a cell changes the
                // alpha alone.
                p[0] = p[1] = p[2] = 255;
                p[3] = cell.coverage[static_cast<size_t>(r) * cell.columns + c];
            }
        }
        GlyphRecord record;
        // Edges are shifted by half a texel: x = 1 in a 64-wide atlas gives 1.5 / 64. The vertical
        // ones count from the top, unlike the pixel rows.
        record.atlas_left = float(x) / fw + 0.5f / fw;
        record.atlas_top = float(y) / fh + 0.5f / fh;
        record.atlas_right = float(x + cell.width) / fw + 0.5f / fw;
        record.atlas_bottom = (float(y) + cell.height) / fh + 0.5f / fh;
        record.width = float(cell.width);
        record.height = std::ceil(cell.height);
        record.advance = cell.advance;
        atlas.glyphs.emplace_back(cell.unit, record);
    }
}

} // namespace

bool build_glyph_atlas(const std::wstring& glyph_list, const platform::glyphs::GlyphFont& font, GlyphAtlas& atlas) {
    platform::glyphs::CoverageSurface surface(kSurfaceSize, kSurfaceSize);
    std::vector<Cell> cells;
    cells.reserve(glyph_list.size());
    for (wchar_t unit : glyph_list) cells.push_back(draw_cell(static_cast<uint16_t>(unit), font, surface));

    // One more than the largest candidate, so that 1024 x 1024 still passes the strict comparison
    // below.
    long best_area = 1024L * 1024L + 1;
    int best_width = 0;
    int best_height = 0;
    std::vector<Place> places;
    std::vector<Place> best_places;
    for (int H : kSides) {
        for (int W : kSides) {
            if (long(W) * H >= best_area) continue;
            if (layout(cells, W, H, places)) {
                best_area = long(W) * H;
                best_width = W;
                best_height = H;
                best_places.swap(places);
            }
        }
    }
    // The caller's atlas is untouched on failure. An empty list is no failure: it yields a blank
    // 64 x 64 atlas.
    if (best_width == 0) return false;
    fill(cells, best_places, best_width, best_height, atlas);
    return true;
}

} // namespace render_system
} // namespace kx
