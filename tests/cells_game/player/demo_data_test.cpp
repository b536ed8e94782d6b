#include "support/FlowFixture.h"

#include "cells_game/player/Hero.h"
#include "cells_game/player/LevelsManager.h"
#include "demo_levels.h"
#include "kx/base_game/SelectionMask.h"
#include "kx/base_game/UISceneDescription.h"
#include "kx/file_system_pc/PCZipFileSystem.h"
#include "kx/image/Image.h"
#include "kx/system_tools/text.h"
#include "kx/xml_parser/xml_syntax.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <tuple>

namespace kx {
namespace cells_game {
namespace {

std::string source(const std::string& name) {
    std::ifstream in(std::string(KX_TEST_SOURCE_DIR) + "/../data_src/xml/common/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A scene of the built archive, read whole.
void load_archive_scene(file_system_pc::PCZipFileSystem& archive, const std::string& name,
                        base_game::UISceneDescription& scene) {
    const auto stream = archive.open_input_stream(system_tools::from_utf8("pc/en/scenes/" + name));
    ASSERT_TRUE(stream) << name;
    scene.load(*stream);
    ASSERT_TRUE(scene.readable()) << name;
}

// The figure's pixels a layer of its scene draws opaque.
void figure_opaque_pixels(file_system_pc::PCZipFileSystem& archive, const base_game::UISceneItem& item,
                          std::vector<bool>& drawn, int width, int height) {
    const auto stream = archive.open_input_stream(system_tools::from_utf8("pc/en/textures/" + item.texture_name));
    ASSERT_TRUE(stream) << item.texture_name;
    image::Image picture;
    picture.load(*stream, image::ImageType::Png);
    ASSERT_GT(picture.width(), 0) << item.texture_name;
    const double sx = double(item.placement.x2 - item.placement.x1) / picture.width();
    const double sy = double(item.placement.y2 - item.placement.y1) / picture.height();
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.pixels()[(size_t(y) * size_t(picture.width()) + size_t(x)) * 4 + 3] < 128) continue;
            const int fx = int(item.placement.x1 + (x + 0.5) * sx), fy = int(item.placement.y1 + (y + 0.5) * sy);
            if (fx >= 0 && fy >= 0 && fx < width && fy < height) drawn[size_t(fy) * size_t(width) + size_t(fx)] = true;
        }
    }
}

// The sections of the catalogue and their figures' scenes.
const std::pair<std::string, std::string> kDemoFigures[] = {{"male", "tarvo"}, {"female", "tarvina"}};

TEST(DemoData, EveryLevelHasABoardAndEveryPlacedWearItemAndCollectionExists) {
    std::shared_ptr<xml_parser::XMLNode> levels = xml_parser::read_xml(source("levels.xml"));
    std::shared_ptr<xml_parser::XMLNode> hero = xml_parser::read_xml(source("hero.xml"));
    const auto boards = demo_level_descriptions(std::string(KX_TEST_SOURCE_DIR) + "/../data_src");
    EXPECT_EQ(check_demo_levels(*levels, *hero, boards), std::vector<std::string>());

    // The check sees a broken reference, a missing board and a pick-up on a
    // cell (5, 2) that holds a cell: only empty cells and stones hide one.
    std::shared_ptr<xml_parser::XMLNode> broken = xml_parser::read_xml(
        "<root><levels><l name='1_1' collection='chapter_11'><cells><wear x='0' y='0' male='felt_cap' female='x'/>"
        "<item x='20' y='0' name='hammer'/><item x='5' y='2' name='paint'/></cells></l><l name='11_9'/></levels></root>");
    EXPECT_EQ(check_demo_levels(*broken, *hero, boards).size(), 6u);
}

// The figures in the built archive: every wear of the section has a hidden
// layer with a mask of its placement size, over "body" and the visible "face",
// stacked legs and feet < tops and dresses < coats < hats < accessories.
TEST(DemoData, EveryWearHasAHiddenMaskedLayerOnItsFigureStackedByGroup) {
    file_system_pc::PCZipFileSystem archive(system_tools::from_utf8(KX_BIN_DIR) + L"/data");
    auto open = [&archive](const std::string& path) { return archive.open_input_stream(system_tools::from_utf8(path)); };
    const std::map<std::string, int> rank = {{"trousers", 0}, {"shoes", 0},    {"body", 1},       {"dresses", 1},
                                             {"coats", 2},    {"hats", 3},     {"accessories", 4}};
    std::shared_ptr<xml_parser::XMLNode> hero = xml_parser::read_xml(source("hero.xml"));
    for (const auto& [section, scene_name] : kDemoFigures) {
        SCOPED_TRACE(scene_name);
        base_game::UISceneDescription scene;
        load_archive_scene(archive, scene_name, scene);
        if (HasFatalFailure()) return;
        std::map<std::string, size_t> position;
        for (size_t i = 0; i < scene.items().size(); ++i) position[scene.items()[i].name] = i;
        ASSERT_TRUE(position.count("body") && position.count("face"));
        EXPECT_FALSE(scene.items()[position["face"]].hidden);
        EXPECT_LT(position["body"], position["face"]);

        const auto wears = hero->child(section)->child("wears")->children();
        ASSERT_FALSE(wears.empty());
        for (const auto& wear : wears) {
            const std::string name = wear->attribute_string("name", "");
            SCOPED_TRACE(name);
            ASSERT_TRUE(position.count(name));
            const base_game::UISceneItem& item = scene.items()[position[name]];
            EXPECT_TRUE(item.hidden);
            EXPECT_GT(position[name], position["face"]);
            EXPECT_TRUE(open("pc/en/textures/" + item.texture_name));
            const auto mask_stream = open("pc/en/textures/" + item.mask_name);
            ASSERT_TRUE(mask_stream) << item.mask_name;
            base_game::SelectionMask mask;
            mask.load(*mask_stream);
            ASSERT_TRUE(mask.readable());
            EXPECT_EQ(int32_t(mask.width()), item.placement.x2 - item.placement.x1);
            EXPECT_EQ(int32_t(mask.height()), item.placement.y2 - item.placement.y1);
            EXPECT_TRUE(mask.test_rectangle(0, 0, int32_t(mask.width()) - 1, int32_t(mask.height()) - 1, false))
                << "nothing drawn";
            EXPECT_FALSE(mask.full()) << "a garment shape, not a box";

            for (const auto& other : wears) {
                const auto a = rank.find(wear->attribute_string("group", ""));
                const auto b = rank.find(other->attribute_string("group", ""));
                ASSERT_TRUE(a != rank.end() && b != rank.end());
                if (a->second < b->second) {
                    EXPECT_LT(position[name], position[other->attribute_string("name", "")]);
                }
            }
        }
    }
}

// The heads of the figures in the built archive: over every eyes variant
// (the brows are drawn with the eyes), the fringe ends with a forehead's
// width to spare, and no hat comes down over the brows.
TEST(DemoData, FringeAndEveryHatStayAboveTheBrowsAndEyes) {
    file_system_pc::PCZipFileSystem archive(system_tools::from_utf8(KX_BIN_DIR) + L"/data");
    auto open = [&archive](const std::string& path) { return archive.open_input_stream(system_tools::from_utf8(path)); };
    auto scene_of = [&archive](const std::string& name, base_game::UISceneDescription& scene) {
        load_archive_scene(archive, name, scene);
    };
    // Every drawn pixel of a layer in the figure's pixels: offset, then scale.
    struct Place {
        double x, y, scale;
    };
    auto each_pixel = [&open](const base_game::UISceneItem& item, Place place,
                              const std::function<void(double left, double right, double top, double bottom)>& seen) {
        const auto stream = open("pc/en/textures/" + item.texture_name);
        ASSERT_TRUE(stream) << item.texture_name;
        image::Image picture;
        picture.load(*stream, image::ImageType::Png);
        ASSERT_GT(picture.width(), 0) << item.texture_name;
        const double sx = double(item.placement.x2 - item.placement.x1) / picture.width() * place.scale;
        const double sy = double(item.placement.y2 - item.placement.y1) / picture.height() * place.scale;
        const double x0 = place.x + item.placement.x1 * place.scale, y0 = place.y + item.placement.y1 * place.scale;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (picture.pixels()[(size_t(y) * size_t(picture.width()) + size_t(x)) * 4 + 3] >= 128)
                    seen(x0 + x * sx, x0 + (x + 1) * sx, y0 + y * sy, y0 + (y + 1) * sy);
    };
    std::shared_ptr<xml_parser::XMLNode> hero = xml_parser::read_xml(source("hero.xml"));
    const std::tuple<std::string, std::string, std::string> figures[] = {{"male", "tarvo", "tarvo_face"},
                                                                        {"female", "tarvina", "tarvina_face"}};
    for (const auto& [section, figure_name, face_name] : figures) {
        SCOPED_TRACE(figure_name);
        base_game::UISceneDescription figure, face;
        scene_of(figure_name, figure);
        scene_of(face_name, face);
        std::map<std::string, const base_game::UISceneItem*> layer;
        for (const auto& item : figure.items()) layer[item.name] = &item;
        ASSERT_TRUE(layer.count("face") && layer.count("hair"));
        const base_game::UISceneRect host = layer["face"]->placement;
        const Place on_face{double(host.x1), double(host.y1), double(host.x2 - host.x1) / face.width()};

        double top = 1e9, left = 1e9, right = -1e9, eyes_bottom = -1e9;
        int variants = 0;
        for (const auto& item : face.items()) {
            if (item.name.rfind("eyes_", 0) != 0) continue;
            ++variants;
            each_pixel(item, on_face, [&](double l, double r, double t, double b) {
                top = std::min(top, t), left = std::min(left, l), right = std::max(right, r);
                eyes_bottom = std::max(eyes_bottom, b);
            });
        }
        ASSERT_GE(variants, 3);
        // The lowest drawn row of a figure layer over the eyes' columns.
        auto lowest = [&](const base_game::UISceneItem& item) {
            double bottom = -1e9;
            each_pixel(item, {0, 0, 1}, [&](double l, double r, double, double b) {
                if (r > left && l < right) bottom = std::max(bottom, b);
            });
            return bottom;
        };
        EXPECT_LE(lowest(*layer["hair"]), top - 3) << "the fringe ends on the brows or eyes";
        // The heroine's bow, the hair layer's ribbon-pink pixels: a hat leaves it whole in view or, as a
        // hood over the hair does, hides it whole; never half under its band with the rest sticking out.
        std::set<std::pair<int, int>> bow;
        {
            const base_game::UISceneItem& hair = *layer["hair"];
            const auto stream = open("pc/en/textures/" + hair.texture_name);
            ASSERT_TRUE(stream);
            image::Image picture;
            picture.load(*stream, image::ImageType::Png);
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x) {
                    const uint8_t* p = &picture.pixels()[(size_t(y) * size_t(picture.width()) + size_t(x)) * 4];
                    if (p[3] >= 250 && std::abs(p[0] - 230) < 14 && std::abs(p[1] - 77) < 14 && std::abs(p[2] - 128) < 14)
                        bow.insert({hair.placement.x1 + x, hair.placement.y1 + y});
                }
        }
        EXPECT_EQ(bow.empty(), section == "male") << "the heroine's bow, and no bow on the hero";
        // Tied in the hair at the side of the head, not hung by the chin.
        for (const auto& px : bow)
            if (px.second >= eyes_bottom) {
                ADD_FAILURE() << "the bow comes down to y " << px.second << ", below the eyes (" << eyes_bottom << ")";
                break;
            }
        for (const auto& wear : hero->child(section)->child("wears")->children()) {
            if (wear->attribute_string("group", "") != "hats") continue;
            const std::string name = wear->attribute_string("name", "");
            ASSERT_TRUE(layer.count(name)) << name;
            EXPECT_LE(lowest(*layer[name]), top) << name << " comes down over the brows or eyes";
            size_t covered = 0;
            each_pixel(*layer[name], {0, 0, 1}, [&](double l, double, double t, double) {
                covered += bow.count({int(std::lround(l)), int(std::lround(t))});
            });
            EXPECT_TRUE(covered == 0 || covered == bow.size())
                << name << " covers " << covered << " of the bow's " << bow.size() << " px";
        }
    }
}

// A portrait's head keeps clear of its frame: hair or a bow that comes
// within a few pixels of it looks about to be cut. Below the face the
// shoulders may run into the frame, the picture's edge.
TEST(DemoData, ThePortraitsHeadsKeepAMarginInsideTheirFrames) {
    file_system_pc::PCZipFileSystem archive(system_tools::from_utf8(KX_BIN_DIR) + L"/data");
    // The frame's inner edge: inset 5 plus half its 6 px line, its corners rounded.
    constexpr double kInner = 8.0, kRadius = 33.0, kMargin = 6.0, kFaceBottom = 196.0;
    for (const char* texture : {"editor/male.png", "editor/female.png", "menu/bust_male.png", "menu/bust_female.png"}) {
        SCOPED_TRACE(texture);
        const auto stream = archive.open_input_stream(system_tools::from_utf8(std::string("pc/en/textures/") + texture));
        ASSERT_TRUE(stream);
        image::Image picture;
        picture.load(*stream, image::ImageType::Png);
        const int w = picture.width(), h = picture.height();
        ASSERT_GT(w, 0);
        const double left = kInner, right = w - kInner, top = kInner, bottom = h - kInner;
        // How far inside the frame's inner edge a point lies.
        const auto inside = [&](double x, double y) {
            const double dx = std::max({left + kRadius - x, 0.0, x - (right - kRadius)});
            const double dy = std::max({top + kRadius - y, 0.0, y - (bottom - kRadius)});
            if (dx > 0 && dy > 0) return kRadius - std::hypot(dx, dy);
            return std::min({x - left, right - x, y - top, bottom - y});
        };
        int nearest = 1 << 20;
        for (int y = 0; y < int(kFaceBottom); ++y)
            for (int x = 0; x < w; ++x) {
                const double depth = inside(x + 0.5, y + 0.5);
                // The frame's own smoothed edge is not content.
                if (depth < 1.5 || depth >= kMargin) continue;
                // The backdrop's light-to-dark fall from top to foot.
                const double t = (y + 0.5) / h;
                const double backdrop[3] = {255 * (0.96 - 0.16 * t), 255 * (0.9 - 0.22 * t), 255 * (0.76 - 0.28 * t)};
                const uint8_t* p = &picture.pixels()[(size_t(y) * size_t(w) + size_t(x)) * 4];
                bool ground = true;
                for (int k = 0; k < 3; ++k) ground = ground && std::abs(p[k] - backdrop[k]) <= 8.0;
                if (!ground) nearest = std::min(nearest, int(depth));
            }
        EXPECT_EQ(nearest, 1 << 20) << "the head comes within " << nearest << " px of the frame";
    }
}

// A top hides the undershirt under it: over the figures in the built archive,
// no opaque pixel of the undershirt lies outside a top's opaque pixels (no
// strap past the shoulder, no neckline above the collar). A vest, a
// waistcoat, a bodice or a corset is worn over it, which shows.
TEST(DemoData, EveryBoughtTopCoversTheStartingShirt) {
    file_system_pc::PCZipFileSystem archive(system_tools::from_utf8(KX_BIN_DIR) + L"/data");
    auto opaque = [&archive](const base_game::UISceneItem& item, std::vector<bool>& drawn, int width, int height) {
        figure_opaque_pixels(archive, item, drawn, width, height);
    };
    std::shared_ptr<xml_parser::XMLNode> hero = xml_parser::read_xml(source("hero.xml"));
    for (const auto& [section, scene_name] : kDemoFigures) {
        SCOPED_TRACE(scene_name);
        base_game::UISceneDescription scene;
        load_archive_scene(archive, scene_name, scene);
        if (HasFatalFailure()) return;
        const int width = int(scene.width()), height = int(scene.height());
        std::map<std::string, const base_game::UISceneItem*> layer;
        for (const auto& item : scene.items()) layer[item.name] = &item;
        ASSERT_TRUE(layer.count("base_top")) << "no layer of the undershirt";
        std::vector<bool> shirt(size_t(width) * size_t(height));
        opaque(*layer["base_top"], shirt, width, height);
        int tops = 0;
        for (const auto& wear : hero->child(section)->child("wears")->children()) {
            const std::string name = wear->attribute_string("name", "");
            if (wear->attribute_string("group", "") != "body") continue;
            static const char* const worn_over[] = {"vest", "waistcoat", "bodice", "corset"};
            if (std::any_of(std::begin(worn_over), std::end(worn_over),
                            [&name](const char* word) { return name.find(word) != std::string::npos; }))
                continue;
            ++tops;
            ASSERT_TRUE(layer.count(name)) << name;
            std::vector<bool> top(shirt.size());
            opaque(*layer[name], top, width, height);
            int shown = 0, first_x = -1, first_y = -1;
            for (size_t i = 0; i < shirt.size(); ++i) {
                if (!shirt[i] || top[i]) continue;
                if (shown++ == 0) first_x = int(i % size_t(width)), first_y = int(i / size_t(width));
            }
            EXPECT_EQ(shown, 0) << name << " leaves the undershirt showing, first at " << first_x << ", " << first_y;
        }
        EXPECT_GE(tops, 5);
    }
}

// A thing worn on the clothes (a watch in its pocket) lies wholly on the
// starting shirt of the hero and of the slimmer heroine: one reaching past
// the shirt's edge reads as stuck on. The hero's wear is laid on both shirts,
// each the wear a new figure starts in.
TEST(DemoData, WearsWornOnTheShirtLieWhollyOnIt) {
    file_system_pc::PCZipFileSystem archive(system_tools::from_utf8(KX_BIN_DIR) + L"/data");
    std::shared_ptr<xml_parser::XMLNode> hero = xml_parser::read_xml(source("hero.xml"));
    const std::pair<std::string, std::string> on_shirt[] = {{"tarvo", "pocket_watch"}};
    for (const auto& [owner, wear] : on_shirt) {
        base_game::UISceneDescription worn_by;
        load_archive_scene(archive, owner, worn_by);
        if (HasFatalFailure()) return;
        const base_game::UISceneItem* item = nullptr;
        for (const auto& candidate : worn_by.items())
            if (candidate.name == wear) item = &candidate;
        ASSERT_TRUE(item) << wear;
        for (const auto& figure : kDemoFigures) {
            base_game::UISceneDescription scene;
            load_archive_scene(archive, figure.second, scene);
            if (HasFatalFailure()) return;
            const int width = int(scene.width()), height = int(scene.height());
            std::vector<bool> shirt(size_t(width) * size_t(height)), thing(shirt.size());
            const std::string& section = figure.first;
            std::string starting;
            for (const auto& entry : hero->child(section)->child("wears")->children())
                if (entry->attribute_bool("worn_at_start", false)) starting = entry->attribute_string("name", "");
            ASSERT_FALSE(starting.empty()) << "no wear a new " << section << " figure starts in";
            for (const auto& layer : scene.items())
                if (layer.name == starting) figure_opaque_pixels(archive, layer, shirt, width, height);
            figure_opaque_pixels(archive, *item, thing, width, height);
            int off = 0, first_x = -1, first_y = -1;
            for (size_t i = 0; i < shirt.size(); ++i) {
                if (!thing[i] || shirt[i]) continue;
                if (off++ == 0) first_x = int(i % size_t(width)), first_y = int(i / size_t(width));
            }
            EXPECT_EQ(off, 0) << wear << " on " << figure.second << " reaches off the shirt, first at " << first_x
                              << ", " << first_y;
        }
    }
}

class DemoDataGame : public test_support::FlowFixture {};

TEST_F(DemoDataGame, TheShippedCatalogueAndLevelsLoad) {
    folder_.write("xml/hero.xml", source("hero.xml"));
    folder_.write("xml/levels.xml", source("levels.xml"));
    for (bool male : {true, false}) {
        Hero hero;
        hero.is_male = male;
        hero.reset();
        EXPECT_GE(hero.wears.size(), 20u);
        EXPECT_FALSE(hero.bought_wears.empty());
        EXPECT_GT(hero.gold, 0);
    }
    LevelsManager levels;
    levels.load(xml_parser::common_xml_file("levels.xml"));
    EXPECT_GE(levels.level_count(), 3);
    // Every level whose entry holds a quest has it loaded.
    const std::string text = source("levels.xml");
    size_t written = 0;
    for (size_t at = text.find("<quest "); at != std::string::npos; at = text.find("<quest ", at + 1)) ++written;
    EXPECT_GT(written, 3u);
    EXPECT_EQ(levels.quests.size(), written);
}

} // namespace
} // namespace cells_game
} // namespace kx
