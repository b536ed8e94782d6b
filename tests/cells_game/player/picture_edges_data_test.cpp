// The generated pictures against their rectangles: a sprite that draws up to
// its rectangle's edge shows cut flat there wherever it is placed (a halo,
// a shadow, a coin). Only pictures that fill their whole rectangle
// (backgrounds, panels) and tiles that join their neighbours may reach it.
#include "kx/file_system_pc/PCZipFileSystem.h"
#include "kx/image/Image.h"
#include "kx/system_tools/text.h"
#include "kx/xml_parser/XMLNode.h"
#include "kx/xml_parser/xml_syntax.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace kx {
namespace cells_game {
namespace {

// The recipes marked edge="tile" in data_src/art.
std::set<std::string> tiles_of_the_recipes() {
    std::set<std::string> tiles;
    for (const auto& file : std::filesystem::directory_iterator(std::string(KX_TEST_SOURCE_DIR) + "/../data_src/art")) {
        std::ifstream in(file.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string source = text.str();
        for (size_t at; (at = source.find("<!--")) != std::string::npos;) {
            source.erase(at, source.find("-->", at) + 3 - at);
        }
        const auto root = xml_parser::read_xml(source);
        if (!root) continue;
        for (const auto& texture : root->children()) {
            if (texture->attribute_string("edge", "") == "tile") tiles.insert(texture->attribute_string("name", ""));
        }
    }
    return tiles;
}

// What the one-pixel rim of a picture holds: nothing, or something all round.
enum class Rim { clear, full, partly };

Rim rim_of(const image::Image& picture) {
    const int w = picture.width(), h = picture.height();
    bool any = false, all = true;
    auto look = [&](int x, int y) {
        const uint8_t alpha = picture.pixels()[(static_cast<size_t>(y) * static_cast<size_t>(w) + x) * 4 + 3];
        any = any || alpha != 0;
        all = all && alpha != 0;
    };
    for (int x = 0; x < w; ++x) look(x, 0), look(x, h - 1);
    for (int y = 0; y < h; ++y) look(0, y), look(w - 1, y);
    return !any ? Rim::clear : (all ? Rim::full : Rim::partly);
}

TEST(PictureEdges, EveryPictureButTilesAndFullRectanglesHasAClearRim) {
    const std::set<std::string> tiles = tiles_of_the_recipes();
    EXPECT_FALSE(tiles.empty());
    // The picture games cut their pictures into pieces that join, and lay the
    // differences over the very spot of the picture they change.
    const std::vector<std::string> joined = {"pc/en/textures/minigames/puzzles/", "pc/en/textures/minigames/differences/"};
    file_system_pc::PCZipFileSystem archive(system_tools::from_utf8(KX_BIN_DIR) + L"/data");
    std::vector<std::string> cut;
    size_t pictures = 0;
    for (const auto& storage : archive.storages()) {
        for (const auto& entry : storage->entries()) {
            const std::string name = system_tools::to_utf8(entry.name);
            if (name.size() < 4 || name.compare(name.size() - 4, 4, ".png") != 0) continue;
            bool skipped = false;
            for (const std::string& prefix : joined) skipped = skipped || name.compare(0, prefix.size(), prefix) == 0;
            const size_t folder = name.find("/textures/");
            if (folder != std::string::npos && tiles.count(name.substr(folder + 10))) skipped = true;
            if (skipped) continue;
            const auto stream = archive.open_input_stream(entry.name);
            ASSERT_TRUE(stream) << name;
            image::Image picture;
            picture.load(*stream, image::ImageType::Png);
            ASSERT_GT(picture.width(), 0) << name;
            ++pictures;
            if (rim_of(picture) == Rim::partly) cut.push_back(name);
        }
    }
    EXPECT_GT(pictures, 800u);
    EXPECT_EQ(cut.size(), 0u);
    EXPECT_EQ(cut, std::vector<std::string>());
}

// A texture of the built archive; empty when it is missing.
image::Image built_texture(const std::string& name) {
    file_system_pc::PCZipFileSystem archive(system_tools::from_utf8(KX_BIN_DIR) + L"/data");
    image::Image picture;
    if (const auto stream = archive.open_input_stream(system_tools::from_utf8("pc/en/textures/" + name)))
        picture.load(*stream, image::ImageType::Png);
    return picture;
}

// The statue stands among the cells the placement marks: an unedged limb, in
// the hues of a cell's door mark behind it, fused with the mark, which then
// read as laid over the raised hand. Every pixel where the picture meets the
// see-through is of a dark edge.
TEST(PictureEdges, TheStatuesFigureIsEdgedDarkAllRound) {
    image::Image picture = built_texture("city/statue/0_0.png");
    const int w = picture.width(), h = picture.height();
    ASSERT_GT(w, 0);
    const auto at = [&](int x, int y) {
        return x < 0 || y < 0 || x >= w || y >= h ? nullptr
                                                  : &picture.pixels()[(static_cast<size_t>(y) * w + x) * 4];
    };
    const auto clear = [&](int x, int y) { return !at(x, y) || at(x, y)[3] < 96; };
    std::vector<std::string> light;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = at(x, y);
            if (p[3] < 160 || !(clear(x - 1, y) || clear(x + 1, y) || clear(x, y - 1) || clear(x, y + 1))) continue;
            if (std::max({p[0], p[1], p[2]}) > 0x70) light.push_back(std::to_string(x) + "," + std::to_string(y));
        }
    }
    EXPECT_EQ(light, std::vector<std::string>()) << "edge pixels in a light colour";
}

// The light of the quest statues' lamps is a glow: from its middle out it
// fades to nothing with no ring where a disc of it ends.
TEST(PictureEdges, TheLampsLightFadesOutWithoutARim) {
    image::Image picture = built_texture("quest/flare.png");
    const int w = picture.width(), h = picture.height();
    ASSERT_GT(w, 0);
    const auto alpha = [&](int x, int y) { return int(picture.pixels()[(static_cast<size_t>(y) * w + x) * 4 + 3]); };
    // The outer half of the light, where a rim would show against the night.
    int steepest = 0;
    for (int y = 0; y + 1 < h; ++y) {
        for (int x = 0; x + 1 < w; ++x) {
            if (std::hypot(x + 0.5 - w / 2.0, y + 0.5 - h / 2.0) < w / 4.0) continue;
            steepest = std::max({steepest, std::abs(alpha(x, y) - alpha(x + 1, y)), std::abs(alpha(x, y) - alpha(x, y + 1))});
        }
    }
    EXPECT_LE(steepest, 16) << "the light's alpha jumps by " << steepest << " between two pixels: a hard edge";
}

// The offer pictures of the picture games show a picture on a board: nothing
// of it (a loose piece) lies on the board's border, left and right of which
// the border is alike and below which it is even.
TEST(PictureEdges, TheOfferedPicturesStayInsideTheirBoardsBorder) {
    // Each board's border: the side columns over their rows, and the rows at its foot.
    struct Board {
        const char* name;
        int width, height;
        int side_x0, side_x1, side_y0, side_y1;
        int foot_y0, foot_y1, foot_x0, foot_x1;
    };
    const Board boards[] = {{"minigame_puzzle.png", 200, 120, 6, 11, 16, 104, 109, 115, 17, 183},
                            {"offer_hog.png", 288, 173, 6, 10, 16, 156, 164, 166, 22, 265},
                            {"offer_hog_level_2.png", 288, 173, 6, 10, 16, 156, 164, 166, 22, 265},
                            {"offer_hog_level_3.png", 288, 173, 6, 10, 16, 156, 164, 166, 22, 265},
                            {"offer_puzzle_level_1.png", 288, 173, 6, 10, 16, 156, 164, 166, 22, 265},
                            {"offer_puzzle_level_2.png", 288, 173, 6, 10, 16, 156, 164, 166, 22, 265},
                            {"offer_puzzle_level_3.png", 288, 173, 6, 10, 16, 156, 164, 166, 22, 265}};
    file_system_pc::PCZipFileSystem archive(system_tools::from_utf8(KX_BIN_DIR) + L"/data");
    for (const Board& board : boards) {
        SCOPED_TRACE(board.name);
        const auto stream =
            archive.open_input_stream(system_tools::from_utf8(std::string("pc/en/textures/city_dialogs/") + board.name));
        ASSERT_TRUE(stream);
        image::Image picture;
        picture.load(*stream, image::ImageType::Png);
        const int w = board.width, h = board.height;
        ASSERT_EQ(picture.width(), w);
        ASSERT_EQ(picture.height(), h);
        // Rows are stored from the bottom up.
        const auto at = [&](int x, int y) { return &picture.pixels()[(static_cast<size_t>(h - 1 - y) * w + x) * 4]; };
        const auto apart = [](const uint8_t* a, const uint8_t* b) {
            int d = 0;
            for (int k = 0; k < 4; ++k) d = std::max(d, std::abs(int(a[k]) - int(b[k])));
            return d;
        };
        std::vector<std::string> covered;
        for (int y = board.side_y0; y <= board.side_y1; ++y)
            for (int x = board.side_x0; x <= board.side_x1; ++x)
                if (apart(at(x, y), at(w - 1 - x, y)) > 8) covered.push_back(std::to_string(w - 1 - x) + "," + std::to_string(y));
        for (int y = board.foot_y0; y <= board.foot_y1; ++y)
            for (int x = board.foot_x0; x <= board.foot_x1; ++x)
                if (apart(at(x, y), at(board.foot_x0 - 1, y)) > 8) covered.push_back(std::to_string(x) + "," + std::to_string(y));
        EXPECT_EQ(covered.size(), 0u) << "something lies on the border, first at " << (covered.empty() ? "" : covered[0]);
    }
}

// A jigsaw piece reads as one by the holes cut into it as well as its knobs:
// every outlined piece of the jigsaw's offers has a hole, a pocket outside the
// piece yet well inside its convex hull (a knob's neck leaves only a shallow notch).
TEST(PictureEdges, EveryPieceOfTheJigsawOfferHasAHoleCutInIt) {
    std::ifstream in(std::string(KX_TEST_SOURCE_DIR) + "/../data_src/art/city_dialogs.xml", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string source = text.str();
    for (size_t at; (at = source.find("<!--")) != std::string::npos;) source.erase(at, source.find("-->", at) + 3 - at);
    const auto root = xml_parser::read_xml(source);
    ASSERT_TRUE(root);
    struct Point {
        double x, y;
    };
    auto cross = [](Point o, Point a, Point b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
    auto inside = [](const std::vector<Point>& polygon, Point p) {
        bool in = false;
        for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
            const Point a = polygon[i], b = polygon[j];
            if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
        }
        return in;
    };
    auto to_segment = [](Point p, Point a, Point b) {
        const double dx = b.x - a.x, dy = b.y - a.y, length = dx * dx + dy * dy;
        const double t = length > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length, 0.0, 1.0) : 0.0;
        return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
    };
    size_t pieces = 0;
    for (const auto& texture : root->children()) {
        const std::string name = texture->attribute_string("name", "");
        if (name != "city_dialogs/minigame_puzzle.png" && name.rfind("city_dialogs/offer_puzzle", 0) != 0) continue;
        const double width = texture->attribute_int("width", 0), height = texture->attribute_int("height", 0);
        for (const auto& shape : texture->children()) {
            // The pieces are the polygons outlined in the picture's dark brown.
            if (shape->name() != "polygon" || shape->attribute_string("stroke", "") != "#3a2008") continue;
            ++pieces;
            std::vector<Point> outline;
            std::istringstream points(shape->attribute_string("points", ""));
            for (std::string pair; points >> pair;) {
                const size_t comma = pair.find(',');
                outline.push_back({std::atof(pair.substr(0, comma).c_str()), std::atof(pair.substr(comma + 1).c_str())});
            }
            std::vector<Point> sorted = outline, hull;
            std::sort(sorted.begin(), sorted.end(), [](Point a, Point b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
            for (int pass = 0; pass < 2; ++pass) {
                const size_t start = hull.size();
                for (const Point& p : sorted) {
                    while (hull.size() >= start + 2 && cross(hull[hull.size() - 2], hull.back(), p) <= 0) hull.pop_back();
                    hull.push_back(p);
                }
                hull.pop_back();
                std::reverse(sorted.begin(), sorted.end());
            }
            double deepest = 0;
            for (double y = 0; y < height; y += 0.5)
                for (double x = 0; x < width; x += 0.5) {
                    const Point p{x, y};
                    if (!inside(hull, p) || inside(outline, p)) continue;
                    double depth = 1e9;
                    for (size_t i = 0; i < hull.size(); ++i) depth = std::min(depth, to_segment(p, hull[i], hull[(i + 1) % hull.size()]));
                    deepest = std::max(deepest, depth);
                }
            EXPECT_GE(deepest, 5.0) << name << ": the piece outlined from (" << outline[0].x << ", " << outline[0].y
                                    << ") has no hole, only knobs";
        }
    }
    EXPECT_GE(pieces, 3u);
}

} // namespace
} // namespace cells_game
} // namespace kx
