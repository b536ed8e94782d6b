#include "cells_game/city_model/Building.h"
#include "cells_game/city_model/CityHuman.h"
#include "kx/xml_parser/XMLNode.h"
#include "kx/xml_parser/xml_syntax.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace kx {
namespace cells_game {
namespace {

const std::string kSources = std::string(KX_TEST_SOURCE_DIR) + "/../data_src/";

std::shared_ptr<xml_parser::XMLNode> scenery_shipped_city() {
    std::ifstream file(kSources + "xml/common/city.xml", std::ios::binary);
    return xml_parser::read_xml(std::string(std::istreambuf_iterator<char>(file), {}));
}

bool frame_list_exists(const std::string& name) {
    return !name.empty() && name.find("..") == std::string::npos &&
           std::filesystem::is_regular_file(kSources + "framelists/" + name + ".xml");
}

// Every walker, special walker, trader and scenario character of the shipped city has a picture and a
// shadow for each orientation it walks in, from frame lists that exist.
TEST(SceneryData, EveryWalkerHasItsLayersForEveryOrientation) {
    std::ifstream file(kSources + "xml/common/city.xml", std::ios::binary);
    const auto city = xml_parser::read_xml(std::string(std::istreambuf_iterator<char>(file), {}));
    ASSERT_TRUE(city);
    const struct {
        const char* list;
        int orientations;
    } kinds[] = {{"human_descs", 4}, {"special_human_descs", 4}, {"trader_descs", 2}};
    for (const auto& kind : kinds) {
        const auto list = city->child(kind.list);
        ASSERT_TRUE(list) << kind.list;
        ASSERT_FALSE(list->children().empty()) << kind.list;
        for (const auto& walker : list->children()) {
            SCOPED_TRACE(walker->name());
            EXPECT_EQ(walker->attribute_int("orientations", 1), kind.orientations);
            EXPECT_GT(walker->attribute_float("walk_speed", 0.0f), 0.0f);
            ASSERT_GE(walker->children().size(), static_cast<size_t>(kind.orientations));
            for (int i = 0; i < kind.orientations; ++i) {
                for (const char* layer : {"diffuse_layer", "shadow_layer"}) {
                    const auto element = walker->children()[static_cast<size_t>(i)]->child(layer);
                    ASSERT_TRUE(element) << i << " " << layer;
                    EXPECT_TRUE(frame_list_exists(element->attribute_string("resource", ""))) << i << " " << layer;
                }
            }
            CityHuman human(nullptr);
            human.load_description(*walker);
            EXPECT_EQ(human.orientations.size(), static_cast<size_t>(kind.orientations));
        }
    }
    std::ifstream characters_file(kSources + "xml/common/scenario_characters.xml", std::ios::binary);
    const auto characters = xml_parser::read_xml(std::string(std::istreambuf_iterator<char>(characters_file), {}));
    ASSERT_TRUE(characters && characters->child("characters"));
    for (const char* name : {"stylist", "architect"}) {
        const auto character = characters->child("characters")->child(name);
        ASSERT_TRUE(character) << name;
        for (const char* layer : {"diffuse_layer", "shadow_layer"})
            EXPECT_TRUE(character->child(layer) &&
                        frame_list_exists(character->child(layer)->attribute_string("resource", "")))
                << name << " " << layer;
        EXPECT_LT(character->child("diffuse_layer")->attribute_float("min_x", 0.0f),
                  character->child("diffuse_layer")->attribute_float("max_x", 0.0f))
            << name << " has a depth box";
    }
    for (const char* fixed : {"raven_c/raven_c30", "fw60/fw60", "fw30/fw30", "smoke/smoke"})
        EXPECT_TRUE(frame_list_exists(fixed)) << fixed;
}

// Every building kind at every level and orientation has its picture (or first
// animation frame) and its shadow in the scene its "layers" name.
TEST(SceneryData, EveryBuildingKindHasItsPictures) {
    const auto city = scenery_shipped_city();
    ASSERT_TRUE(city && city->child("building_descs"));
    int animated = 0;
    for (const auto& kind : city->child("building_descs")->children()) {
        SCOPED_TRACE(kind->name());
        const auto layers = kind->child("layers");
        ASSERT_TRUE(layers);
        std::ifstream scene_file(kSources + "scenes/" + layers->attribute_string("resource", "") + ".xml", std::ios::binary);
        const auto scene = xml_parser::read_xml(std::string(std::istreambuf_iterator<char>(scene_file), {}));
        ASSERT_TRUE(scene);
        auto has = [&](const std::string& name) {
            for (const auto& item : scene->children())
                if (item->attribute_string("name", "") == name) return true;
            return false;
        };
        const bool ex = layers->attribute_bool("ex", false);
        for (int o = 0; o < kind->attribute_int("orientations", 1); ++o) {
            for (int level = 0; level < kind->attribute_int("levels", 1); ++level) {
                const std::string base = Building::picture_name(o, level, ex);
                const std::string picture = has(base) ? base : base + " -0";
                animated += picture != base;
                EXPECT_TRUE(has(picture)) << base;
                EXPECT_TRUE(has(picture + " -sh")) << base;
            }
        }
    }
    EXPECT_GT(animated, 0) << "one kind is animated";
}

// Kinds that pay resources show them above the roof (their offset), and the
// effects a kind names, for itself or per orientation, come from frame lists that exist.
TEST(SceneryData, ResourceOffsetsAndParticlesAreShipped) {
    const auto city = scenery_shipped_city();
    ASSERT_TRUE(city && city->child("building_descs"));
    for (const auto& kind : city->child("building_descs")->children()) {
        SCOPED_TRACE(kind->name());
        bool pays = false;
        for (const auto& child : kind->children())
            pays |= child->name().rfind("level_", 0) == 0 && !child->attribute_string("bonus_value", "").empty();
        if (const auto effect = kind->child("particles")) {
            EXPECT_TRUE(frame_list_exists(effect->attribute_string("resource", "")));
        }
        for (int o = 0; o < kind->attribute_int("orientations", 1); ++o) {
            const auto orientation = kind->child("orientation_" + std::to_string(o));
            ASSERT_TRUE(orientation) << o;
            if (pays) {
                EXPECT_LT(orientation->attribute_float("resource_y", 0.0f), 0.0f) << o;
            }
            for (const auto& child : orientation->children()) {
                if (child->name() != "particles") continue;
                EXPECT_TRUE(frame_list_exists(child->attribute_string("resource", ""))) << o;
            }
        }
    }
}

// People standing by a building stand on a cell next to its footprint, near
// that cell's middle: a pair shifted most of a cell away stood on open grass,
// or on the next building's cell, two cells from its own.
TEST(SceneryData, StandPointsLieBesideTheirBuilding) {
    const auto city = scenery_shipped_city();
    ASSERT_TRUE(city && city->child("building_descs"));
    int points = 0;
    for (const auto& kind : city->child("building_descs")->children()) {
        for (const auto& orientation : kind->children()) {
            if (orientation->name().rfind("orientation_", 0) != 0) continue;
            const int left = -orientation->attribute_int("origin_x", 0), top = -orientation->attribute_int("origin_y", 0);
            const int right = left + orientation->attribute_int("dimensions_x", 1) - 1;
            const int bottom = top + orientation->attribute_int("dimensions_y", 1) - 1;
            for (const auto& point : orientation->children()) {
                if (point->name() != "point") continue;
                ++points;
                SCOPED_TRACE(kind->name() + " " + orientation->name() + " " + point->attribute_string("name", ""));
                const int x = point->attribute_int("x", 0), y = point->attribute_int("y", 0);
                const bool inside = x >= left && x <= right && y >= top && y <= bottom;
                const bool next = x >= left - 1 && x <= right + 1 && y >= top - 1 && y <= bottom + 1;
                EXPECT_TRUE(next && !inside) << x << ", " << y;
                // The offset in cells along the grid's two axes, and the scatter.
                const float ox = point->attribute_float("ox", 0.0f) / 44.0f, oy = point->attribute_float("oy", 0.0f) / 17.0f;
                const float radius = point->attribute_float("radius", 0.0f);
                const float reach = (radius / 44.0f + radius / 17.0f) / 2.0f;
                EXPECT_LT(std::fabs((ox + oy) / 2.0f) + reach, 0.45f);
                EXPECT_LT(std::fabs((oy - ox) / 2.0f) + reach, 0.45f);
            }
        }
    }
    EXPECT_GT(points, 0);
}


// The left and right edge of what a drawing recipe's shapes cover, strokes left out.
std::pair<double, double> scenery_drawn_span(const xml_parser::XMLNode& recipe) {
    double left = 1e9, right = -1e9;
    auto take = [&](double x0, double x1) {
        left = std::min(left, x0);
        right = std::max(right, x1);
    };
    for (const auto& shape : recipe.children()) {
        const std::string& kind = shape->name();
        if (kind == "line") {
            const double x1 = shape->attribute_float("x1", 0.0f), x2 = shape->attribute_float("x2", 0.0f);
            take(std::min(x1, x2), std::max(x1, x2));
        } else if (kind == "circle") {
            const double cx = shape->attribute_float("cx", 0.0f), r = shape->attribute_float("r", 0.0f);
            take(cx - r, cx + r);
        } else if (kind == "polygon" || kind == "puffs") {
            std::istringstream points(shape->attribute_string(kind == "polygon" ? "points" : "circles", ""));
            for (std::string point; points >> point;) {
                double x = 0, y = 0, r = 0;
                if (std::sscanf(point.c_str(), "%lf,%lf,%lf", &x, &y, &r) >= 2) take(x - r, x + r);
            }
        }
    }
    return {left, right};
}

// The pictures of an art file by name, as drawn by the data tool.
std::map<std::string, std::shared_ptr<xml_parser::XMLNode>> art_textures(const std::string& art) {
    std::ifstream file(kSources + "art/" + art, std::ios::binary);
    std::string text(std::istreambuf_iterator<char>(file), {});
    // The game's reader takes no comments; the data tool drops them first.
    for (size_t open = text.find("<!--"); open != std::string::npos; open = text.find("<!--", open))
        text.erase(open, text.find("-->", open) + 3 - open);
    std::map<std::string, std::shared_ptr<xml_parser::XMLNode>> textures;
    if (const auto art = xml_parser::read_xml(text))
        for (const auto& texture : art->children()) textures[texture->attribute_string("name", "")] = texture;
    return textures;
}

std::map<std::string, std::shared_ptr<xml_parser::XMLNode>> city_building_art() { return art_textures("city_buildings.xml"); }

// The y of every corner of a polygon.
std::vector<double> polygon_ys(const xml_parser::XMLNode& shape) {
    std::vector<double> ys;
    std::istringstream points(shape.attribute_string("points", ""));
    for (std::string point; points >> point;) {
        double x = 0, y = 0;
        if (std::sscanf(point.c_str(), "%lf,%lf", &x, &y) == 2) ys.push_back(y);
    }
    return ys;
}

// A mill's sails turn in front of its tower and clear of its door: a sail
// whose tip reached the door read as passing behind it.
TEST(SceneryData, MillSailsTurnClearOfTheDoor) {
    int mills = 0;
    for (const auto& [name, texture] : city_building_art()) {
        if (name.rfind("city/mill/", 0) != 0 || name.find(" -sh") != std::string::npos) continue;
        SCOPED_TRACE(name);
        double door_top = 1e9, lowest_sail = -1e9;
        for (const auto& shape : texture->children()) {
            if (shape->name() == "polygon" && shape->attribute_string("fill", "") == "#5a3a1a" &&
                shape->attribute_string("stroke", "") == "#2a1a0a")
                for (const double y : polygon_ys(*shape)) door_top = std::min(door_top, y);
            if (shape->name() == "polygon" && shape->attribute_string("fill", "") == "#f6f0e0")
                for (const double y : polygon_ys(*shape)) lowest_sail = std::max(lowest_sail, y);
            if (shape->name() == "line" && shape->attribute_string("stroke", "") == "#5a3a1a")
                lowest_sail = std::max({lowest_sail, static_cast<double>(shape->attribute_float("y1", 0.0f)),
                                        static_cast<double>(shape->attribute_float("y2", 0.0f))});
        }
        // A mill whose door faces a road behind it shows none.
        if (door_top == 1e9) continue;
        ASSERT_GT(lowest_sail, -1e9) << "no sails";
        ++mills;
        EXPECT_LE(lowest_sail, door_top - 3.0) << "a sail reaches " << lowest_sail << ", the door's top is at " << door_top;
    }
    EXPECT_EQ(mills, 16);
}

// How far above its cell's ground point a scene item's picture row stands.
double height_above_cell(const std::string& scene, const std::string& item, double row) {
    std::ifstream file(kSources + "scenes/" + scene + ".xml", std::ios::binary);
    const auto parsed = xml_parser::read_xml(std::string(std::istreambuf_iterator<char>(file), {}));
    if (parsed)
        for (const auto& entry : parsed->children())
            if (entry->attribute_string("name", "") == item) return -entry->attribute_float("y", 0.0f) - row;
    ADD_FAILURE() << scene << " lacks " << item;
    return 0.0;
}

// The fill of a mill's stone tower.
const char* const kMillStone = "#c4c6c8";

// A mill's tower rises over a house: no taller than one, a mill standing
// behind a house showed only its cap and sails over that roof.
TEST(SceneryData, AMillsTowerRisesOverAHousesRoof) {
    const auto art = city_building_art();
    const auto top_of = [&](const std::string& texture, const char* fill) {
        double top = 1e9;
        const auto found = art.find(texture);
        if (found != art.end())
            for (const auto& shape : found->second->children())
                if (shape->name() == "polygon" && (!fill || shape->attribute_string("fill", "") == fill))
                    for (const double y : polygon_ys(*shape)) top = std::min(top, y);
        return top;
    };
    const double roof = height_above_cell("city_house", "0_0", top_of("city/house/0_0.png", nullptr));
    for (const char* level : {"0_0", "0_1"}) {
        SCOPED_TRACE(level);
        const std::string picture = std::string(level) + " -0";
        const double tower = height_above_cell("city_mill", picture, top_of("city/mill/" + picture + ".png", kMillStone));
        EXPECT_GT(tower, roof) << "the tower's top stands " << tower << " px over its ground, a house's ridge " << roof;
    }
}

// The first shape of a texture in an art file with the given kind, and its fill.
std::shared_ptr<xml_parser::XMLNode> first_shape(const std::string& art, const std::string& texture,
                                                 const std::string& kind) {
    const auto textures = art_textures(art);
    if (const auto found = textures.find(texture); found != textures.end())
        for (const auto& shape : found->second->children())
            if (shape->name() == kind) return shape;
    ADD_FAILURE() << art << " lacks a " << kind << " in " << texture;
    return nullptr;
}

// How far apart two "#rrggbb" colours lie (the length of their RGB difference).
double colour_distance(const std::string& a, const std::string& b) {
    unsigned ar = 0, ag = 0, ab = 0, br = 0, bg = 0, bb = 0;
    if (std::sscanf(a.c_str(), "#%2x%2x%2x", &ar, &ag, &ab) != 3 || std::sscanf(b.c_str(), "#%2x%2x%2x", &br, &bg, &bb) != 3) {
        ADD_FAILURE() << "not a colour: " << a << " or " << b;
        return 0.0;
    }
    return std::hypot(double(ar) - br, double(ag) - bg, double(ab) - bb);
}

// A mill's tower stands off the cream plate of the dialogs that offer a mill
// and off the town's grass: in the cream of the plate it read as a ghost, only
// its outline, cap and sails showing.
TEST(SceneryData, AMillsTowerStandsOffTheDialogPlateAndTheGrass) {
    std::vector<std::string> grounds;
    if (const auto plate = first_shape("city_dialogs.xml", "city_dialogs/common_frame.png", "rect"))
        grounds = {plate->attribute_string("fill", ""), plate->attribute_string("fill2", "")};
    if (const auto grass = first_shape("previews.xml", "previews/ground.png", "rect"))
        grounds.push_back(grass->attribute_string("fill", ""));
    ASSERT_EQ(grounds.size(), 3u);
    int towers = 0;
    for (const auto& [name, texture] : city_building_art()) {
        if (name.rfind("city/mill/", 0) != 0 || name.find(" -sh") != std::string::npos) continue;
        for (const auto& shape : texture->children()) {
            if (shape->name() != "polygon" || shape->attribute_string("fill", "") != kMillStone) continue;
            ++towers;
            for (const std::string& stone : {shape->attribute_string("fill", ""), shape->attribute_string("fill2", "")})
                for (const auto& ground : grounds)
                    EXPECT_GE(colour_distance(stone, ground), 45.0) << name << ": the tower's " << stone << " against " << ground;
        }
    }
    EXPECT_EQ(towers, 32);
}

// The road under the pointer in road mode is tile "0" (a road cell with no
// road beside it): in the laid roads' tan it could not be told from them, so
// the player could not see which part the release would build.
TEST(SceneryData, TheRoadBeingDraggedStandsApartFromLaidRoads) {
    const auto dragged = first_shape("city.xml", "city/road_0.png", "polygon");
    ASSERT_TRUE(dragged);
    for (int key = 1; key < 16; ++key) {
        const auto laid = first_shape("city.xml", "city/road_" + std::to_string(key) + ".png", "polygon");
        ASSERT_TRUE(laid) << key;
        for (const char* fill : {"fill", "fill2"})
            EXPECT_GE(colour_distance(dragged->attribute_string(fill, ""), laid->attribute_string(fill, "")), 45.0)
                << "road_" << key << " " << fill;
    }
}

// Every point a drawing recipe's shapes reach, widened by half a stroke or a circle's radius.
template <typename Take>
void scenery_drawn_points(const xml_parser::XMLNode& recipe, Take take) {
    for (const auto& shape : recipe.children()) {
        const std::string& kind = shape->name();
        const double half = shape->attribute_string("stroke", "").empty() ? 0.0 : shape->attribute_float("line", 1.0f) / 2.0;
        if (kind == "line") {
            take(shape->attribute_float("x1", 0.0f), shape->attribute_float("y1", 0.0f), half);
            take(shape->attribute_float("x2", 0.0f), shape->attribute_float("y2", 0.0f), half);
        } else if (kind == "circle") {
            take(shape->attribute_float("cx", 0.0f), shape->attribute_float("cy", 0.0f),
                 shape->attribute_float("r", 0.0f) + half);
        } else if (kind == "rect") {
            const double x = shape->attribute_float("x", 0.0f), y = shape->attribute_float("y", 0.0f);
            const double w = shape->attribute_float("w", 0.0f), h = shape->attribute_float("h", 0.0f);
            for (const auto& [cx, cy] : {std::make_pair(x, y), {x + w, y}, {x, y + h}, {x + w, y + h}}) take(cx, cy, half);
        } else if (kind == "polygon") {
            std::istringstream points(shape->attribute_string("points", ""));
            for (std::string point; points >> point;) {
                double x = 0, y = 0;
                if (std::sscanf(point.c_str(), "%lf,%lf", &x, &y) == 2) take(x, y, half);
            }
        }
    }
}

// A building's picture stands on its own ground: nothing of it reaches past the
// left or right corner of its footprint or below the footprint's two front
// edges, where the next cell's road or building lies. The mine's ore cart and
// rails ran over its front edge and read as standing on the road.
TEST(SceneryData, BuildingPicturesStayOnTheirFootprints) {
    const auto recipes = city_building_art();
    const auto city = scenery_shipped_city();
    ASSERT_TRUE(!recipes.empty() && city && city->child("building_descs"));
    int pictures = 0;
    for (const auto& kind : city->child("building_descs")->children()) {
        const auto layers = kind->child("layers");
        ASSERT_TRUE(layers) << kind->name();
        std::ifstream scene_file(kSources + "scenes/" + layers->attribute_string("resource", "") + ".xml", std::ios::binary);
        const auto scene = xml_parser::read_xml(std::string(std::istreambuf_iterator<char>(scene_file), {}));
        ASSERT_TRUE(scene) << kind->name();
        for (int o = 0; o < kind->attribute_int("orientations", 1); ++o) {
            const auto orientation = kind->child("orientation_" + std::to_string(o));
            ASSERT_TRUE(orientation) << kind->name() << " " << o;
            // The footprint's corners on the screen, from the building's own cell.
            const double x0 = -orientation->attribute_int("origin_x", 0), y0 = -orientation->attribute_int("origin_y", 0);
            const double x1 = x0 + orientation->attribute_int("dimensions_x", 1) - 1;
            const double y1 = y0 + orientation->attribute_int("dimensions_y", 1) - 1;
            const double left = 44.0 * (x0 - y1) - 44.0, left_y = 17.0 * (x0 + y1);
            const double right = 44.0 * (x1 - y0) + 44.0, right_y = 17.0 * (x1 + y0);
            const double bottom = 44.0 * (x1 - y1), bottom_y = 17.0 * (x1 + y1) + 17.0;
            const auto ground_at = [&](double x) {
                return x <= bottom ? left_y + (x - left) * (bottom_y - left_y) / (bottom - left)
                                   : bottom_y + (x - bottom) * (right_y - bottom_y) / (right - bottom);
            };
            for (int level = 0; level < kind->attribute_int("levels", 1); ++level) {
                const std::string base = Building::picture_name(o, level, layers->attribute_bool("ex", false));
                for (const auto& item : scene->children()) {
                    const std::string name = item->attribute_string("name", "");
                    if (name != base && name.rfind(base + " -", 0) != 0) continue;
                    if (name.size() > 4 && name.compare(name.size() - 4, 4, " -sh") == 0) continue;
                    const auto recipe = recipes.find(item->attribute_string("texture", ""));
                    ASSERT_NE(recipe, recipes.end()) << name;
                    ++pictures;
                    const double ix = item->attribute_float("x", 0.0f), iy = item->attribute_float("y", 0.0f);
                    // A wall's outline on the edge spills half its stroke.
                    constexpr double kSpill = 0.5;
                    scenery_drawn_points(*recipe->second, [&](double px, double py, double reach) {
                        const double x = ix + px, y = iy + py;
                        EXPECT_TRUE(x - reach >= left - kSpill && x + reach <= right + kSpill &&
                                    y + reach <= ground_at(x) + kSpill)
                            << kind->name() << " " << name << ": a shape at " << px << ", " << py
                            << " of its picture lies off the footprint's ground";
                    });
                }
            }
        }
    }
    EXPECT_GT(pictures, 10);
}

// A building kind of the shipped city and the scene its pictures come from.
struct SceneryKind {
    std::shared_ptr<xml_parser::XMLNode> kind, scene;
};

SceneryKind scenery_kind(const std::string& name) {
    SceneryKind found;
    const auto city = scenery_shipped_city();
    found.kind = city && city->child("building_descs") ? city->child("building_descs")->child(name) : nullptr;
    if (!found.kind || !found.kind->child("layers")) return found;
    std::ifstream file(kSources + "scenes/" + found.kind->child("layers")->attribute_string("resource", "") + ".xml",
                       std::ios::binary);
    found.scene = xml_parser::read_xml(std::string(std::istreambuf_iterator<char>(file), {}));
    return found;
}

// A well's crank stands at the end of its axle on the side of the cell its
// drawer stands on, in every orientation: drawn by parity, the wells turned
// away from the viewer showed it at the far end, out of the drawer's reach.
TEST(SceneryData, AWellsCrankIsOnItsDrawersSide) {
    const auto recipes = city_building_art();
    const auto [well, scene] = scenery_kind("well");
    ASSERT_TRUE(well && scene);
    for (int o = 0; o < well->attribute_int("orientations", 1); ++o) {
        SCOPED_TRACE(o);
        const auto orientation = well->child("orientation_" + std::to_string(o));
        ASSERT_TRUE(orientation && orientation->child("bind"));
        const auto bind = orientation->child("bind");
        // The drawer's cell lies left or right of the well on the screen.
        const int drawer_side = bind->attribute_int("x", 0) - bind->attribute_int("y", 0);
        ASSERT_NE(drawer_side, 0);
        const std::string name = Building::picture_name(o, 0, well->child("layers")->attribute_bool("ex", false));
        std::string texture;
        for (const auto& item : scene->children())
            if (item->attribute_string("name", "") == name) texture = item->attribute_string("texture", "");
        const auto recipe = recipes.find(texture);
        ASSERT_NE(recipe, recipes.end()) << name;
        const auto crank = std::find_if(recipe->second->children().begin(), recipe->second->children().end(),
                                        [](const auto& shape) { return shape->name() == "circle"; });
        ASSERT_NE(crank, recipe->second->children().end()) << texture << " has no crank";
        const double from_middle = (*crank)->attribute_float("cx", 0.0f) - recipe->second->attribute_float("width", 0.0f) / 2.0;
        EXPECT_GT(from_middle * drawer_side, 0.0)
            << name << " (" << texture << ") shows its crank " << from_middle << " px from the middle, its drawer on the "
            << (drawer_side > 0 ? "right" : "left");
    }
}

// Whether a point lies inside a recipe's polygon (its "points", moved by dx, dy).
bool scenery_polygon_holds(const xml_parser::XMLNode& polygon, double dx, double dy, double x, double y) {
    std::vector<std::pair<double, double>> corners;
    std::istringstream points(polygon.attribute_string("points", ""));
    for (std::string point; points >> point;) {
        double px = 0, py = 0;
        if (std::sscanf(point.c_str(), "%lf,%lf", &px, &py) == 2) corners.emplace_back(px + dx, py + dy);
    }
    bool inside = false;
    for (size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
        const auto& a = corners[i];
        const auto& b = corners[j];
        if ((a.second > y) != (b.second > y) && x < (b.first - a.first) * (y - a.second) / (b.second - a.second) + a.first)
            inside = !inside;
    }
    return inside;
}

// People standing in front of a house (a drummer at its door, water carriers
// by it) keep their heads under its eaves: people are taller than its walls,
// and a drummer on the road under the house's corner had his hat on the roof's
// corner and read as standing on the roof.
TEST(SceneryData, PeopleStandingBeforeAHouseKeepTheirHeadsOffItsRoof) {
    const auto recipes = city_building_art();
    const auto [house, scene] = scenery_kind("house");
    ASSERT_TRUE(house && scene);
    // A standing person's picture: 24 wide, its feet 40 below its top; the head is its top 12.
    constexpr double kHalfWidth = 12.0, kHeight = 40.0, kHead = 12.0;
    const std::string roof = "#c8643c";
    int people = 0;
    for (int o = 0; o < house->attribute_int("orientations", 1); ++o) {
        const auto orientation = house->child("orientation_" + std::to_string(o));
        ASSERT_TRUE(orientation);
        const int right = -orientation->attribute_int("origin_x", 0) + orientation->attribute_int("dimensions_x", 1) - 1;
        const int bottom = -orientation->attribute_int("origin_y", 0) + orientation->attribute_int("dimensions_y", 1) - 1;
        for (const auto& point : orientation->children()) {
            if (point->name() != "point") continue;
            const int x = point->attribute_int("x", 0), y = point->attribute_int("y", 0);
            // One behind the house is drawn before it.
            if (x <= right && y <= bottom) continue;
            // Where the city puts the person, or the pair (as its people rules shift them).
            const double qx = 44.0 * (x - y) + point->attribute_float("ox", 0.0f);
            const double qy = 17.0 * (x + y) + point->attribute_float("oy", 0.0f);
            std::vector<std::pair<double, double>> feet = {{qx, qy}};
            if (point->attribute_bool("is_pair", false)) {
                const int turned = point->attribute_int("orientation", -1);
                const double shift_y = turned == 0 || turned == 3 ? -5.0 : 5.0;
                feet = {{qx + 7.0, qy - shift_y}, {qx - 7.0, qy + shift_y}};
            }
            for (int level = 0; level < house->attribute_int("levels", 1); ++level) {
                const std::string name = Building::picture_name(o, level, house->child("layers")->attribute_bool("ex", false));
                for (const auto& item : scene->children()) {
                    if (item->attribute_string("name", "") != name) continue;
                    const auto recipe = recipes.find(item->attribute_string("texture", ""));
                    ASSERT_NE(recipe, recipes.end()) << name;
                    const double ix = item->attribute_float("x", 0.0f), iy = item->attribute_float("y", 0.0f);
                    for (const auto& [fx, fy] : feet) {
                        ++people;
                        bool on_roof = false;
                        for (double hy = fy - kHeight; hy < fy - kHeight + kHead && !on_roof; hy += 1.0)
                            for (double hx = fx - kHalfWidth; hx <= fx + kHalfWidth && !on_roof; hx += 1.0)
                                for (const auto& shape : recipe->second->children())
                                    on_roof = on_roof || (shape->name() == "polygon" && shape->attribute_string("fill", "") == roof &&
                                                          scenery_polygon_holds(*shape, ix, iy, hx, hy));
                        EXPECT_FALSE(on_roof) << "house " << name << ": the " << point->attribute_string("name", "")
                                              << " standing at " << fx << ", " << fy << " from its cell has its head on the roof";
                    }
                }
            }
        }
    }
    EXPECT_GT(people, 0);
}

// A city tree's shadow is a soft blot at its foot, about as wide as the tree: a shadow the size of its
// whole cell read as a dug plot with a small tree standing in it.
TEST(SceneryData, TreeShadowsAreNoWiderThanTheirTrees) {
    const auto textures = city_building_art();
    ASSERT_FALSE(textures.empty());
    int trees = 0;
    for (const auto& [name, texture] : textures) {
        const std::string suffix = " -sh.png";
        if (name.rfind("city/tree_", 0) != 0 || name.size() <= suffix.size() ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        SCOPED_TRACE(name);
        const auto tree = textures.find(name.substr(0, name.size() - suffix.size()) + ".png");
        ASSERT_NE(tree, textures.end());
        ++trees;
        const auto drawn = scenery_drawn_span(*tree->second), shadow = scenery_drawn_span(*texture);
        EXPECT_LE(shadow.second - shadow.first, drawn.second - drawn.first + 24.0)
            << "tree " << drawn.first << ".." << drawn.second << ", shadow " << shadow.first << ".." << shadow.second;
        EXPECT_GE(shadow.first, drawn.first) << "the shadow falls away from the light, not round the tree";
    }
    EXPECT_GE(trees, 3);
}

} // namespace
} // namespace cells_game
} // namespace kx
