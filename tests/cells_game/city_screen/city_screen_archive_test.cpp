// The built archive and the campaign give the city screen every scene, layer,
// animation, font, sound, picture and scenario step it looks up.
#include "../city_model/support/city_fixtures.h"
#include "dictionary_source.h"
#include "campaign_story.h"
#include "cells_game/city_model/Building.h"
#include "cells_game/city_model/BuildingBindCell.h"
#include "cells_game/city_model/BuildingDescription.h"
#include "cells_game/city_model/CityMap.h"
#include "cells_game/city_screen/CityBuildRules.h"
#include "cells_game/city_screen/city_screen_rules.h"
#include "default_city_map.h"
#include "kx/base_game/Animation.h"
#include "kx/base_game/HierarchyAnimationTrack.h"
#include "kx/base_game/UISceneDescription.h"
#include "kx/file_system_pc/PCZipFileSystem.h"
#include "kx/image/Image.h"
#include "kx/render_system/BaseFontsManager.h"
#include "kx/resource_manager/ResourceType.h"
#include "kx/system_tools/text.h"
#include "kx/xml_parser/xml_syntax.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

namespace kx {
namespace cells_game {
namespace {

using Element = std::shared_ptr<xml_parser::XMLNode>;

// The story files as they ship, with the campaign's story merged in.
std::string source_file(const std::string& path) {
    // A function-local static, so the merge runs on the first call and later calls in the same
    // process reuse the map. Its keys are paths relative to data_src, the same form callers pass
    // in.
    static const std::map<std::string, std::string> story =
        campaign_story_files(std::string(KX_TEST_SOURCE_DIR) + "/../data_src");
    // The merged text wins over the file of the same path on disk. Reading the disk first would
    // test the story without the campaign's part.
    if (const auto merged = story.find(path); merged != story.end()) return merged->second;
    // Binary mode keeps the bytes as stored. A path that can't be opened gives an empty string
    // here and no error, so callers notice a missing source by what they fail to find in it.
    std::ifstream in(std::string(KX_TEST_SOURCE_DIR) + "/../data_src/" + path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The sources carry comments, which the generator drops.
Element source_xml(const std::string& path) {
    std::string text = source_file(path);
    // After an erase the search goes on from the same position, because the text behind the
    // comment has moved up to it. That way two comments standing side by side are both removed.
    // The added 3 covers the closing mark itself. It relies on comments being closed.
    for (size_t start = text.find("<!--"); start != std::string::npos; start = text.find("<!--", start))
        text.erase(start, text.find("-->", start) + 3 - start);
    return xml_parser::read_xml(text);
}

// Read access to the built archive in KX_BIN_DIR. The lookups turn a missing or broken entry into
// an empty value or null instead of failing, so a test has to assert on the result before it draws
// conclusions from it.
struct Archive {
    file_system_pc::PCZipFileSystem files{system_tools::from_utf8(KX_BIN_DIR) + L"/data"};

    // Opens the entry and drops the stream at once. This proves that the entry is there, not that
    // its content can be parsed.
    bool has(const std::string& path) { return static_cast<bool>(files.open_input_stream(system_tools::from_utf8(path))); }
    // Items by name; empty for a missing or unreadable scene.
    std::map<std::string, base_game::UISceneItem> scene(const std::string& name) {
        std::map<std::string, base_game::UISceneItem> found;
        const auto stream = files.open_input_stream(system_tools::from_utf8("pc/en/scenes/" + name));
        if (!stream) return found;
        base_game::UISceneDescription description;
        description.load(*stream);
        if (!description.readable()) return found;
        // Keyed by name, so when two items share a name the later one replaces the earlier. Tests
        // built on this map can't see duplicates or the drawing order; door_marks reads the
        // description itself because it also needs the scene's size.
        for (const auto& item : description.items()) found[item.name] = item;
        return found;
    }
    // Empty for a missing or unreadable picture.
    image::Image picture(const std::string& texture) {
        image::Image picture;
        const auto stream = files.open_input_stream(system_tools::from_utf8("pc/en/textures/" + texture));
        if (stream) {
            try {
                picture.load(*stream, image::ImageType::Png);
            } catch (const std::exception&) {
                // Returns a new image rather than the local one, which may be half filled when the
                // decoder throws. Tests tell the failure by a width or height that is not above
                // zero.
                return image::Image();
            }
        }
        return picture;
    }
    // Null for a missing or unreadable animation.
    std::shared_ptr<base_game::Animation> animation(const std::string& name) {
        const auto stream = files.open_input_stream(system_tools::from_utf8("pc/common/animations/" + name));
        if (!stream) return nullptr;
        auto animation = std::make_shared<base_game::Animation>();
        animation->load(*stream);
        // load reports bad data through is_readable, so the check must follow it. Handing out the
        // unreadable object would let a test look for tracks in it as if it had been found.
        return animation->is_readable() ? animation : nullptr;
    }
};

// Keys of every dictionary.
std::set<std::string> dictionary_keys() {
    // The dictionaries are poured into one set. A key therefore counts as known whichever of the
    // five files holds it, and one that stands in two of them is no error here.
    std::set<std::string> keys;
    for (const char* name : {"city", "scenario", "architect", "levels", "tutorials"})
        add_dictionary_source_keys(source_file(std::string("dictionaries/") + name + ".dictionary.txt"), keys);
    return keys;
}

std::vector<std::string> level_names() {
    std::vector<std::string> names;
    const Element levels = source_xml("xml/common/levels.xml")->child("levels");
    // Keeps the catalogue's order. This is the full catalogue, including levels beyond the story's
    // end; tests that walk the scenarios take story_level_names instead.
    for (const Element& level : levels->children())
        names.push_back(level->attribute_string("name", ""));
    return names;
}

// The levels the story reaches: the catalogue up to the level whose end
// completes the game (the catalogue may run ahead of the story).
std::vector<std::string> story_level_names() {
    std::vector<std::string> names;
    const Element levels = source_xml("xml/common/levels.xml")->child("levels");
    const Element scenarios = source_xml("xml/common/scenario.xml")->child("scenarios");
    // A lambda can't name itself, so it receives itself as the second argument in order to
    // recurse. It searches the whole subtree, since complete_game may lie at any depth below the
    // scenario.
    auto completes_game = [](const Element& node, auto& self) -> bool {
        if (node->name() == "complete_game") return true;
        for (const Element& child : node->children())
            if (self(child, self)) return true;
        return false;
    };
    for (const Element& level : levels->children()) {
        names.push_back(level->attribute_string("name", ""));
        const Element out = scenarios->child("level_out_" + names.back());
        // The name was pushed before this check, so the level that completes the game is part of
        // the result. With levels A, B, C and complete_game under level_out_B the result is A, B.
        // If nothing completes the game, the whole catalogue comes back. Either way it is an
        // unbroken run from the catalogue's start, which the affordability test relies on when it
        // indexes the level nodes.
        if (out && completes_game(out, completes_game)) break;
    }
    return names;
}

// A city built from the shipped city.xml on the default map. The resource scope is the base class,
// so it is set up before the city is created and taken down after the city is destroyed.
struct ShippedCity : test::CityResourceScope {
    std::unique_ptr<City> city;
    ShippedCity() {
        // Put in place before the City is made and reset, so that the map is already there for
        // both steps.
        files->put(resource_manager::CityMap, "default.city_map", default_city_map_text());
        auto document = std::make_shared<xml_parser::XMLFile>();
        std::istringstream text(source_file("xml/common/city.xml"));
        document->load(text);
        city = std::make_unique<City>(document);
        city->reset();
    }
};

// The buttons of "city_buttons" that the screen wires (no "facebook": nothing online is built).
const std::set<std::string> kCityButtons = {"cancel_unroad", "cancel_build", "cancel_move", "build", "shop",
                                            "trophies",      "play",         "hide",        "main_menu", "quest"};

TEST(CityScreenArchive, ScenesHoldEveryLayerTheScreenLooksUp) {
    Archive archive;
    // The lists below name layers exactly as the scene files spell them, suffix included; a layer
    // is looked up by its full string.
    std::vector<std::string> stats = {"chapter", "silver", "silver_bar", "gold", "gold_bar",
                                      "people", "people_bar", "trees", "trees_bar"};
    for (int i = 0; i < 10; ++i) stats.push_back("level_" + std::to_string(i));
    std::vector<std::string> buttons = {"build -e", "shop -e", "trophies -e", "level_numbers -p", "level_numbers -n",
                                        "level_numbers -t", "play -f", "quest -f"};
    // A wired button needs both its " -n" and its " -p" layer, so a name added to kCityButtons is
    // checked for the two without touching this test.
    for (const std::string& name : kCityButtons) {
        buttons.push_back(name + " -n");
        buttons.push_back(name + " -p");
    }
    std::vector<std::string> panel = {"road -n", "unroad -n"};
    // Three groups with three suffixes each, nine names from "group_0 -n" to "group_2 -u".
    for (const char* group : {"group_0", "group_1", "group_2"})
        for (const char* suffix : {" -n", " -a", " -u"}) panel.push_back(group + std::string(suffix));
    // Pairs of a scene and the layers it must hold. An empty list still demands something: the
    // scene has to be readable and hold at least one item.
    const std::vector<std::pair<std::string, std::vector<std::string>>> scenes = {
        {"city_stats", stats},
        {"city_hero", {"male -c -p", "female -c -p"}},
        {"city_buttons", buttons},
        {"city_build_panel", panel},
        {"city_build_panel_item",
         {"new -c", "indicator", "buildings_count", "item_preview -p", "item_name -p", "item_price -p",
          "gold_price_sign", "silver_price_sign"}},
        {"city_build_panel_item_exp", {"button-over"}},
        {"city_build_subpanel", {}},
        {"city_cell", {"0", "1", "2", "3"}},
        {"city_cell_tree", {}},
        {"city_cell_simple", {}},
        {"city_start_road_cell", {}},
        {"city_end_road_cell_a", {}},
        {"city_end_road_cell_b", {}},
        {"particles_new1", {"spark", "glow"}},
        {"particles_new2", {"spark", "glow"}},
        {"destroy_building_particle", {"dust", "stone"}},
        {"building_context_menu", {"upgrade -n", "destroy -n", "move -n", "close -n", "price", "gold", "silver"}},
        {"building_context_menu_special", {"upgrade -n", "destroy -n", "close -n", "price", "gold", "silver"}},
        {"building_upgrade_tooltip_max", {}},
        {"building_money", {"price", "gold", "silver"}},
        {"road_0", {"0"}},
        {"buildings_preview", {}},
        {"msg_delete_road", {}},
    };
    for (const auto& [name, layers] : scenes) {
        SCOPED_TRACE(name);
        const auto items = archive.scene(name);
        ASSERT_FALSE(items.empty());
        for (const std::string& layer : layers) EXPECT_TRUE(items.count(layer)) << layer;
        // A marker is hit through its picture.
        if (name.rfind("city_cell", 0) == 0 || name.find("road_cell") != std::string::npos) {
            // Asserted first because at() on the next line throws for a missing item. The
            // condition above takes the scenes whose name starts with "city_cell" and those with
            // "road_cell" anywhere in it, such as city_start_road_cell.
            ASSERT_TRUE(items.count("cell"));
            EXPECT_TRUE(archive.has("pc/en/textures/" + items.at("cell").mask_name));
        }
    }
    // The face of a button shows; its mark waits for its flag.
    const auto items = archive.scene("city_buttons");
    EXPECT_FALSE(items.count("facebook -n")) << "nothing online is built";
    // A mark left visible in the scene would show before its flag is set, so the scene itself must
    // carry it hidden.
    for (const char* mark : {"build -e", "shop -e", "trophies -e"}) EXPECT_TRUE(items.at(mark).hidden) << mark;
    // A lit face stays where the scene put it, over the others, unless a wired button moves it into its panel.
    for (const auto& [name, item] : items) {
        const size_t suffix = name.rfind(" -o");
        // Only a name that ends in " -o" goes on, and items without a picture are left out. For
        // "play -o" the suffix starts at 4 and 4 + 3 equals the length 7, so the button looked up
        // is "play".
        if (suffix == std::string::npos || suffix + 3 != name.size() || item.texture_name.empty()) continue;
        EXPECT_TRUE(kCityButtons.count(name.substr(0, suffix))) << name;
    }
    for (const char* face : {"build -n", "play -n", "main_menu -n"}) {
        // The opposite of the marks above: a face hidden in the scene would leave its button
        // without a picture at the start. Its mask must be in the archive as well.
        EXPECT_FALSE(items.at(face).hidden) << face;
        EXPECT_TRUE(archive.has("pc/en/textures/" + items.at(face).mask_name)) << face;
    }
}

// The side of a cell an offset points to, in the grid's steps: "+x", "-y" ...
std::string side_of(double x, double y) {
    // The axis with the larger offset decides and the sign gives the direction. (0.5, -0.1) gives
    // "+x" and (-0.1, -0.5) gives "-y". On a tie the y axis is taken, so (0.3, 0.3) gives "+y".
    if (std::abs(x) > std::abs(y)) return x > 0 ? "+x" : "-x";
    return y > 0 ? "+y" : "-y";
}

// Where each door mark of city_cell points: layer -> the side its ink lies
// toward, and how far toward that side it reaches, in cells.
struct DoorMarks {
    // Both maps are filled together under the same key, the layer's one-digit name. A layer
    // without a readable picture or without ink is in neither.
    std::map<std::string, std::string> pointed;
    std::map<std::string, double> reach;
};

// Finds the direction from the pixels themselves: every sufficiently opaque pixel is turned into
// grid steps from the cell's centre, the mean of them picks the side, and the farthest one along
// that side gives the reach. An unreadable scene gives empty maps, which the callers assert
// against.
DoorMarks door_marks(Archive& archive) {
    DoorMarks marks;
    const auto stream = archive.files.open_input_stream(system_tools::from_utf8("pc/en/scenes/city_cell"));
    if (!stream) return marks;
    base_game::UISceneDescription scene;
    scene.load(*stream);
    if (!scene.readable()) return marks;
    // The middle of the scene is taken as the middle of the cell, so the offsets below are correct
    // only while the cell is centred in its scene.
    const double cx = scene.width() / 2.0, cy = scene.height() / 2.0;
    for (const auto& item : scene.items()) {
        // Lets through the orientation layers "0", "1" and so on and skips the rest, such as
        // "cell". The cast keeps isdigit defined for bytes above 127, where a plain char may be
        // negative.
        if (item.name.size() != 1 || !std::isdigit(static_cast<unsigned char>(item.name[0]))) continue;
        const image::Image picture = archive.picture(item.texture_name);
        if (picture.width() <= 0) continue;
        // Scene units per picture pixel. A picture may be placed at another size than its own, and
        // the step lengths 44 and 17 hold for the scene, not for the picture.
        const double sx = double(item.placement.width()) / picture.width();
        const double sy = double(item.placement.height()) / picture.height();
        double a_sum = 0, b_sum = 0, inked = 0;
        std::vector<std::pair<double, double>> ink;
        for (int32_t y = 0; y < picture.height(); ++y) {
            for (int32_t x = 0; x < picture.width(); ++x) {
                // The fourth byte of a pixel is its alpha. Pixels less than about half opaque are
                // left out, so a soft edge or a faint glow doesn't pull the mean.
                if (picture.pixels()[(size_t(y) * picture.width() + x) * 4 + 3] < 128) continue;
                // From the cell's centre on the screen to the grid: a step in x is (44, 17), one in y (-44, 17).
                const double dx = item.placement.x1 + (x + 0.5) * sx - cx, dy = item.placement.y1 + (y + 0.5) * sy - cy;
                // Undoes the projection dx = 44 (a - b), dy = 17 (a + b). An offset of (44, 17)
                // gives a = 1, b = 0, one step in x; (-44, 17) gives a = 0, b = 1, one step in y.
                ink.push_back({(dx / 44.0 + dy / 17.0) / 2.0, (dy / 17.0 - dx / 44.0) / 2.0});
                a_sum += ink.back().first;
                b_sum += ink.back().second;
                ++inked;
            }
        }
        // A fully transparent picture has no direction. Leaving it out avoids dividing by zero and
        // makes the layer count as absent.
        if (inked == 0) continue;
        const std::string side = side_of(a_sum / inked, b_sum / inked);
        marks.pointed[item.name] = side;
        double far = 0;
        // side[1] picks the axis and side[0] the sign, so for "-y" the value compared is -b. The
        // result is the largest distance toward the side, and it doesn't go below 0.
        for (const auto& [a, b] : ink) far = std::max(far, side[1] == 'x' ? (side[0] == '+' ? a : -a) : (side[0] == '+' ? b : -b));
        marks.reach[item.name] = far;
    }
    return marks;
}

// A placement cell's door mark points at the side where the building's door
// meets the road. The mark is the layer named by the orientation, one scene
// for every kind, so every kind's orientation must open on the side its layer
// shows: the house's orientation 0 opened on y + 1 while its mark pointed
// along the road, at x + 1, as it did for the mill and the well.
TEST(CityScreenArchive, EveryDoorMarkPointsAtTheSideWhereItsOrientationsDoorMeetsTheRoad) {
    Archive archive;
    DoorMarks marks = door_marks(archive);
    ASSERT_FALSE(marks.pointed.empty()) << "city_cell shows no door mark";
    ShippedCity shipped;
    size_t doors = 0;
    for (const BuildingDescriptionEntry& entry : shipped.city->building_kinds()) {
        const BuildingDescription& kind = *entry.description;
        if (!kind.has_orientations) continue;
        // The three lists are read with the same orientation index, so the loop ends at the
        // shortest of them.
        for (size_t o = 0; o < kind.bind_cells.size() && o < kind.dimensions.size() && o < kind.origins.size(); ++o) {
            // The door is the first bind cell that asks for road. An orientation that binds no
            // road has no door to compare and is passed over, so kinds that stand without a road
            // are left to the drawn-door test.
            const auto door = std::find_if(kind.bind_cells[o].begin(), kind.bind_cells[o].end(),
                                           [](const BuildingBindCell& bind) { return bind.cell == CityMap::kRoad; });
            if (door == kind.bind_cells[o].end()) continue;
            // The door's cell lies beyond one side of the footprint.
            const int64_t x = door->x + kind.origins[o].x, y = door->y + kind.origins[o].y;
            const auto& size = kind.dimensions[o];
            // Adding the origin turned the bind cell into footprint coordinates, where cells
            // inside run from 0 to size - 1. With origin (1, 0), a 2 x 2 footprint and a door at
            // (0, 2), the sum is (1, 2): y is past the last row, so it opens on "+y". A door at
            // (-1, 0) in those coordinates fails the first three tests and is "-x".
            const std::string opens = y >= size.y ? "+y" : y < 0 ? "-y" : x >= size.x ? "+x" : "-x";
            const std::string layer = std::to_string(o);
            // Must come before the lookups below, because operator[] would quietly add an empty
            // entry for a missing layer.
            ASSERT_TRUE(marks.pointed.count(layer)) << "city_cell has no layer " << layer;
            ++doors;
            EXPECT_EQ(marks.pointed[layer], opens) << entry.name << " in orientation " << o << " opens on " << opens
                                                   << ", its mark points " << marks.pointed[layer];
            // The side of a cell lies 0.5 from its centre, so the mark has to come within a tenth
            // of a cell of it. The mean alone could point the right way for a small blot near the
            // middle.
            EXPECT_GT(marks.reach[layer], 0.4) << "the mark of orientation " << o << " stops short of the side it points at";
        }
    }
    // Guards against passing on nothing: if the kinds lost their road cells or their orientations,
    // the loops would skip them and no comparison would run.
    EXPECT_GE(doors, 13u) << "the house, the well, the mill and the market";
}

// The side of a building's footprint where a door drawn in its picture stands:
// the middle of the door's foot (its two corners lowest on the screen), from
// the footprint's centre, in half footprints along x and y. The picture's item
// is placed from the building's own cell.
std::string drawn_door_side(const xml_parser::XMLNode& door, double item_x, double item_y,
                            const mathematics::Vector2l& origin, const mathematics::Vector2l& size) {
    // The points attribute is a list of "x,y" pairs separated by spaces. A piece that doesn't
    // parse as two numbers is left out.
    std::vector<std::pair<double, double>> corners;
    std::istringstream points(door.attribute_string("points", ""));
    for (std::string point; points >> point;) {
        double x = 0, y = 0;
        if (std::sscanf(point.c_str(), "%lf,%lf", &x, &y) == 2) corners.push_back({x, y});
    }
    // With fewer than two corners there is no foot to measure. The empty string equals none of the
    // four sides, so the caller's comparison with a known mark fails.
    if (corners.size() < 2) return "";
    // Screen y grows downward, so descending order puts the two lowest corners in front.
    std::sort(corners.begin(), corners.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    // The footprint's centre in cells, counted from the building's own cell. Size 2 x 2 with
    // origin (0, 0) gives (0.5, 0.5); size 3 with origin 1 gives 0 on that axis, as the own cell
    // is then the middle one.
    const double fx = -origin.x + (size.x - 1) / 2.0, fy = -origin.y + (size.y - 1) / 2.0;
    // Takes the centre's screen position away from the middle of the door's foot. For the centre
    // (0.5, 0.5) that position is (0, 17), by the same 44 and 17 steps as in door_marks.
    const double dx = item_x + (corners[0].first + corners[1].first) / 2.0 - 44.0 * (fx - fy);
    const double dy = item_y + (corners[0].second + corners[1].second) / 2.0 - 17.0 * (fx + fy);
    // Dividing by the size keeps the longer side of an oblong footprint from winning by its
    // length. The sum isn't halved as in door_marks, which makes the unit half a footprint: a door
    // in the middle of the "+x" side of a 2 x 2 building is one cell from the centre, the sum is 2
    // and the result is 1.
    return side_of((dx / 44.0 + dy / 17.0) / size.x, (dy / 17.0 - dx / 44.0) / size.y);
}

// The door a building's picture draws (its shape marked part='door') stands on
// the side its placement cell's mark points at, for every kind, the ones that
// need no road included: the armory and the alchemist drew their doors at
// x + 1 while their cells' marks pointed at y + 1.
TEST(CityScreenArchive, EveryDrawnDoorStandsOnTheSideItsCellsMarkPointsAt) {
    Archive archive;
    DoorMarks marks = door_marks(archive);
    ASSERT_FALSE(marks.pointed.empty()) << "city_cell shows no door mark";
    // Drawing recipes by texture name. The scene tells which texture an item wears, and the recipe
    // of that texture tells where the door is, so the test reads sources here and not the built
    // pictures.
    std::map<std::string, Element> recipes;
    if (const Element art = source_xml("art/city_buildings.xml"))
        for (const Element& texture : art->children()) recipes[texture->attribute_string("name", "")] = texture;
    ASSERT_FALSE(recipes.empty());
    ShippedCity shipped;
    std::set<std::string> drawn;
    for (const BuildingDescriptionEntry& entry : shipped.city->building_kinds()) {
        const BuildingDescription& kind = *entry.description;
        const Element layers = kind.node ? kind.node->child("layers") : nullptr;
        // Kinds without orientations have no mark to agree with, those without layers have no
        // picture scene, and trees have no door.
        if (!kind.has_orientations || !layers || entry.name.find("tree") != std::string::npos) continue;
        const Element scene = source_xml("scenes/" + layers->attribute_string("resource", "") + ".xml");
        ASSERT_TRUE(scene) << entry.name;
        for (size_t o = 0; o < kind.dimensions.size() && o < kind.origins.size(); ++o) {
            const std::string layer = std::to_string(o);
            for (int32_t level = 0; level < kind.levels; ++level) {
                // Takes the name from the game's own function, so the test looks at the items the
                // building really shows for this orientation and level.
                const std::string base = Building::picture_name(int32_t(o), level, layers->attribute_bool("ex", false));
                for (const Element& item : scene->children()) {
                    const std::string name = item->attribute_string("name", "");
                    // The length is checked first, because size() - 4 would wrap round for a
                    // shorter name and compare would throw.
                    const bool shadow = name.size() > 4 && name.compare(name.size() - 4, 4, " -sh") == 0;
                    // Takes the base picture itself and its parts, named with " -" after the base.
                    // Requiring that separator keeps out an item whose name merely begins with the
                    // same characters.
                    if (shadow || (name != base && name.rfind(base + " -", 0) != 0)) continue;
                    const auto recipe = recipes.find(item->attribute_string("texture", ""));
                    ASSERT_NE(recipe, recipes.end()) << entry.name << " " << name;
                    for (const Element& shape : recipe->second->children()) {
                        if (shape->attribute_string("part", "") != "door") continue;
                        const std::string side =
                            drawn_door_side(*shape, item->attribute_float("x", 0.0f), item->attribute_float("y", 0.0f),
                                            kind.origins[o], kind.dimensions[o]);
                        drawn.insert(entry.name);
                        // If the cell has no such layer, operator[] gives an empty string here,
                        // which differs from a real side, so a missing mark fails too.
                        EXPECT_EQ(side, marks.pointed[layer])
                            << entry.name << " in orientation " << o << " draws its door on the " << side
                            << " side in " << recipe->first << ", its cell's mark points " << marks.pointed[layer];
                    }
                }
            }
        }
    }
    // A picture whose door lost its part='door' would give nothing to compare and pass unseen.
    // These kinds must each have contributed at least one marked door.
    for (const char* kind : {"house", "mill", "mine", "alchemist", "armory", "palace"})
        EXPECT_TRUE(drawn.count(kind)) << kind << " draws no door marked part='door'";
}

// A lit face is its face with the light parts lifted and the dark ones (the
// caption, an arrow, the outline) kept dark, pixel for pixel: lifted all alike,
// a hovered or pressed button looked washed out, as a disabled one does.
// Turned over, it put the face's dark lower edge on top under the cursor.
TEST(CityScreenArchive, LitButtonFacesKeepTheirDarkPartsDarkAndTheRightWayUp) {
    Archive archive;
    size_t checked = 0;
    for (const char* scene : {"cabinet", "city_buttons", "base_shop", "edit_face", "new_profile"}) {
        for (const auto& [name, item] : archive.scene(scene)) {
            // The "lit/" folder tells a lit face from the rest. Dropping those four characters
            // gives the plain face: "lit/a.png" is compared with "a.png".
            if (item.texture_name.rfind("lit/", 0) != 0) continue;
            SCOPED_TRACE(std::string(scene) + ": " + name);
            const image::Image lit = archive.picture(item.texture_name);
            const image::Image face = archive.picture(item.texture_name.substr(4));
            // Two missing pictures would have equal sizes and pass the checks below, so the plain
            // one is required to exist first.
            ASSERT_GT(face.width(), 0);
            ASSERT_EQ(lit.width(), face.width());
            ASSERT_EQ(lit.height(), face.height());
            const std::vector<uint8_t>& lit_pixels = lit.pixels();
            const std::vector<uint8_t>& face_pixels = face.pixels();
            size_t washed = 0, unlit = 0;
            for (size_t i = 0; i < face_pixels.size(); i += 4) {
                const uint8_t* f = &face_pixels[i];
                const uint8_t* l = &lit_pixels[i];
                // Equal alpha at each pixel ties the lit picture to the outline of the face. A
                // face whose outline isn't symmetric fails here already when it is turned over.
                ASSERT_EQ(l[3], f[3]) << "alpha at " << i / 4;
                // Nearly transparent pixels aren't judged by colour, as theirs hardly shows.
                if (f[3] < 128) continue;
                const double luminance = (0.3 * f[0] + 0.59 * f[1] + 0.11 * f[2]) / 255.0;
                for (int c = 0; c < 3; ++c) {
                    // A dark pixel may gain up to 10 in a channel, which leaves room for rounding.
                    // From 11 on it counts as washed out. The counters count channels, so one
                    // pixel can add up to three.
                    if (luminance < 0.25 && l[c] > f[c] + 10) ++washed;
                    // Holds at any brightness: lighting may leave a channel as it was but not
                    // lower it.
                    if (l[c] < f[c]) ++unlit;
                }
                // Light pixels must gain at least 12 over the three channels together. For (200,
                // 200, 200) the luminance is 0.78 and the sum 600, so the lit sum has to reach
                // 612. Those with a sum of 700 or more are let off, being close to the limit of
                // 765 already. Between 0.25 and 0.6 no gain is asked.
                if (luminance > 0.6 && f[0] + f[1] + f[2] < 700 && l[0] + l[1] + l[2] < f[0] + f[1] + f[2] + 12) ++unlit;
            }
            EXPECT_EQ(washed, 0u) << "dark parts lightened";
            EXPECT_EQ(unlit, 0u) << "parts darker or light parts not lit";
            ++checked;
        }
    }
    EXPECT_GT(checked, 0u) << "no lit faces in the scenes";
}

TEST(CityScreenArchive, AnimationsFontsSoundsFrameListsAndDocumentsExist) {
    Archive archive;
    // Animation, the tracks it must have, and a marker it must carry; an empty marker means that
    // none is required. "ripples" has neither, so for it being present and readable is enough.
    const std::vector<std::tuple<std::string, std::vector<std::string>, std::string>> animations = {
        {"progress_sign", {"control", "text"}, ""},
        {"male_scenario", {"control"}, ""},
        {"female_scenario", {"control"}, ""},
        {"build_menu", {"control"}, "default_end"},
        {"city_road", {"control"}, ""},
        {"city_bonus", {"control"}, "did_appear"},
        {"building_destroy", {"dust", "stone"}, ""},
        {"common_effect", {"spark", "glow"}, ""},
        {"common_effect2", {"spark", "glow"}, ""},
        {"common_effect3", {"spark", "glow"}, ""},
        {"level_sign_effect", {"spark", "glow"}, ""},
        {"button", {"control"}, "default_end"},
        {"building_money", {"control"}, "default_end"},
        {"ripples", {}, ""},
    };
    for (const auto& [name, tracks, marker] : animations) {
        SCOPED_TRACE(name);
        const auto animation = archive.animation(name);
        ASSERT_TRUE(animation);
        std::set<std::string> names;
        for (const auto& track : animation->tracks()) names.insert(track->name());
        // Tracks are matched by name and extra ones are accepted. The names on the left are what
        // has to be found, not the full list of the animation.
        for (const std::string& track : tracks) EXPECT_TRUE(names.count(track)) << track;
        if (!marker.empty()) {
            EXPECT_TRUE(animation->has_marker(marker));
        }
    }
    using render_system::BaseFontsManager;
    const std::tuple<const char*, int32_t, bool> fonts[] = {
        {"Lithos Pro", 16, false}, {"Lithos Pro", 18, false}, {"Lithos Pro", 22, false},
        {"Lithos Pro", 41, true},  {"Arial", 12, true}};
    for (const auto& [face, size, numeric] : fonts) {
        // The file name comes from the fonts manager, so the test follows its naming. The numeric
        // flag is part of the request: a font built without it doesn't stand in for one asked for
        // with it if the names differ.
        EXPECT_TRUE(archive.has("pc/common/fonts/" +
                                BaseFontsManager::font_file_name(face, size, render_system::kFontStyleRegular, numeric)))
            << face << " " << size;
    }
    for (const char* sound : {"sfx/sfx_construct.wav", "sfx/sfx_silver_coin_select.wav", "sfx/sfx_build_menu.wav",
                              "sfx/sfx_button.wav", "themes/city_0_theme.ogg", "themes/city_1_theme.ogg"})
        EXPECT_TRUE(archive.has(std::string("pc/common/sounds/") + sound)) << sound;
    for (const char* list : {"fw60/fw60", "fw30/fw30"}) EXPECT_TRUE(archive.has(std::string("pc/en/framelists/") + list)) << list;
    for (const char* document : {"chapters.xml", "scenario.xml", "available_buildings.xml", "minigames.xml",
                                 "scenario_characters.xml"})
        EXPECT_TRUE(archive.has(std::string("pc/common/xml/") + document)) << document;
}

TEST(CityScreenArchive, EveryFaceSignDigitAndIconNamedExists) {
    Archive archive;
    const Element chapters = source_xml("xml/common/chapters.xml");
    const auto faces = archive.scene("faces_small");
    EXPECT_TRUE(faces.count("face5") && faces.count("face9"));
    const auto signs = archive.scene("chapters_signs");
    const auto progress = archive.scene("level_progress_signs");
    const std::set<std::string> keys = dictionary_keys();
    const Element chapter_list = chapters->child("chapters");
    for (const Element& chapter : chapter_list->children()) {
        // The defaults stand in for a chapter that leaves the attribute out, so the fallback signs
        // "1" and "star" must exist as soon as one chapter does so.
        EXPECT_TRUE(signs.count(chapter->attribute_string("sign", "1")));
        EXPECT_TRUE(progress.count(chapter->attribute_string("progress_sign", "star")));
        const std::string word = chapter->attribute_string("progress_text_resource", "");
        EXPECT_TRUE(word.empty() || keys.count(word)) << word;
    }
    for (const std::string& level : level_names()) {
        const Element element = chapters->child("levels")->child("level_" + level);
        // Walks the whole catalogue, so a level beyond the story's end needs its entry in
        // chapters.xml as well.
        ASSERT_TRUE(element) << level;
        EXPECT_TRUE(faces.count(element->attribute_string("face", "face5"))) << level;
    }

    const auto digits = archive.scene("level_numbers");
    const size_t level_count = level_names().size();
    // The numbers sit where the count of digits changes: 9 and 10, then 99 and 100. The last is
    // the real number of levels, which keeps the list valid as the campaign grows.
    for (int32_t n : {1, 9, 10, 37, 99, 100, int32_t(level_count)}) {
        // The second argument says whether the scene has a layer "100" of its own. It is read from
        // the scene, so the names asked for match the art that is there.
        const auto names = level_digit_names(n, digits.count("100") > 0);
        EXPECT_FALSE(names.empty()) << n;
        for (const std::string& name : names) EXPECT_TRUE(digits.count(name)) << n << " " << name;
    }
    // The digits share one scene, so one left visible would stand among those of another level's
    // number.
    for (const auto& digit : digits) EXPECT_TRUE(digit.second.hidden) << digit.first;

    ShippedCity shipped;
    const auto icons = archive.scene("city_collectable_icons");
    EXPECT_TRUE(icons.count("text"));
    const auto previews = archive.scene("buildings_preview");
    for (const BuildingDescriptionEntry& entry : shipped.city->building_kinds()) {
        const BuildingDescription& kind = *entry.description;
        for (const std::string& bonus : kind.bonus_values)
            EXPECT_TRUE(bonus.empty() || icons.count(bonus)) << entry.name << " " << bonus;
        // What follows, the word and the previews, concerns the build panel. Kinds the player
        // can't build have been checked for their bonus icons by now and need no more.
        if (!kind.buildable) continue;
        EXPECT_TRUE(keys.count(entry.name)) << entry.name;
        for (int32_t level = 0; level < kind.levels; ++level) {
            const std::string name = entry.name + " -" + std::to_string(level);
            // A level's preview may go by either of two names, such as "house -1" or "house -1
            // -x"; one of them is enough.
            EXPECT_TRUE(previews.count(name) || previews.count(name + " -x")) << name;
        }
    }
}

// The level number's letters keep inside the plate's rim at every level the
// campaign has, three digits too.
TEST(CityScreenArchive, EveryLevelNumberStandsInsideItsPlate) {
    Archive archive;
    const auto digits = archive.scene("level_numbers");
    const image::Image plate = archive.picture("city_screen/level_plate.png");
    // ink_of steps through the pixels four bytes at a time, so a picture without alpha would be
    // read out of step.
    ASSERT_EQ(plate.depth(), 4);
    // Dark letters only: a digit's picture may carry the plate's own colour round them.
    const auto ink_of = [](const image::Image& picture, const base_game::UISceneRect& at, bool letters) {
        // The limits start inside out, so the first inked pixel sets all four. A picture with no
        // ink leaves them that way.
        int32_t left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
        const auto& p = picture.pixels();
        for (int32_t y = 0; y < picture.height(); ++y)
            for (int32_t x = 0; x < picture.width(); ++x) {
                const size_t i = (static_cast<size_t>(y) * picture.width() + x) * 4;
                // With letters set, a pixel is skipped when its three channels average above 128.
                // For the plate itself the flag is off and its light parts count too, since the
                // outer rim is wanted there.
                if (p[i + 3] < 128 || (letters && p[i] + p[i + 1] + p[i + 2] > 3 * 128)) continue;
                // Carries a picture pixel into the scene's coordinates with whole-number division.
                // For x1 = 10, a placement 20 wide and a picture 40 wide, x = 39 lands on 10 + 780
                // / 40 = 29, the last column of the placement.
                const int32_t sx = at.x1 + x * at.width() / picture.width();
                const int32_t sy = at.y1 + y * at.height() / picture.height();
                left = std::min(left, sx), top = std::min(top, sy), right = std::max(right, sx), bottom = std::max(bottom, sy);
            }
        return std::array<int32_t, 4>{left, top, right, bottom};
    };
    // The plate is measured at its own size from (0, 0), so comparing it with the digits assumes
    // that both share one origin and scale.
    const auto rim = ink_of(plate, {0, 0, plate.width(), plate.height()}, false);
    const int32_t inset = 5; // the 2 px rim and a margin inside it
    for (int32_t n = 1; n <= static_cast<int32_t>(level_names().size()); ++n) {
        for (const std::string& name : level_digit_names(n, digits.count("100") > 0)) {
            const auto found = digits.find(name);
            ASSERT_NE(found, digits.end()) << n;
            const image::Image picture = archive.picture(found->second.texture_name);
            ASSERT_GT(picture.width(), 0) << found->second.texture_name;
            const auto ink = ink_of(picture, found->second.placement, true);
            EXPECT_TRUE(ink[0] >= rim[0] + inset && ink[2] <= rim[2] - inset && ink[1] >= rim[1] + inset &&
                        ink[3] <= rim[3] - inset)
                << "level " << n << ": \"" << name << "\" drawn at " << ink[0] << ", " << ink[1] << " - " << ink[2]
                << ", " << ink[3] << " meets the plate's rim " << rim[0] << ", " << rim[1] << " - " << rim[2] << ", "
                << rim[3];
        }
    }
    // Level 100 reads in one size with 1 to 99: its digits as tall as theirs.
    // Rows of ink, the letters' soft edges too: on the plate's colour they are
    // paler than on the clear ground of a single digit.
    const auto height_of = [&](const std::string& name) {
        const image::Image picture = archive.picture(digits.at(name).texture_name);
        const auto& p = picture.pixels();
        int32_t top = INT32_MAX, bottom = INT32_MIN;
        for (int32_t y = 0; y < picture.height(); ++y)
            for (int32_t x = 0; x < picture.width(); ++x) {
                const size_t i = (static_cast<size_t>(y) * picture.width() + x) * 4;
                // The limit here is an average of 200, against 128 in ink_of, to catch the soft
                // edges as well.
                if (p[i + 3] >= 128 && p[i] + p[i + 1] + p[i + 2] <= 3 * 200) top = std::min(top, y), bottom = std::max(bottom, y);
            }
        // The difference of the rows, scaled to the size at which the digit is drawn. It is one
        // row short of the full height, but for both numbers alike, so the comparison holds. The
        // tolerance of 1 below covers rounding.
        return (bottom - top) * digits.at(name).placement.height() / picture.height();
    };
    // A scene without the layer "100" has nothing to compare, and at() would throw for it.
    if (digits.count("100")) {
        EXPECT_NEAR(height_of("100"), height_of("10"), 1) << "\"100\" is of another size than \"10\"";
    }
}

// A building's waiting count stands on its plate below the coin: nothing of
// the coin shows through behind the digits.
TEST(CityScreenArchive, AWaitingCountsPlateLiesBelowEveryCoin) {
    Archive archive;
    const auto icons = archive.scene("city_collectable_icons");
    ASSERT_TRUE(icons.count("text_plate") && icons.count("text"));
    const base_game::UISceneRect plate = icons.at("text_plate").placement;
    const base_game::UISceneRect slot = icons.at("text").placement;
    EXPECT_TRUE(slot.y1 >= plate.y1 && slot.y2 <= plate.y2) << "the count's slot leaves its plate";
    for (const auto& item : icons) {
        // The count, its plate and the bubble are not coins; the first two lie in the plate's area
        // by design and would fail the check.
        if (item.first == "text" || item.first == "text_plate" || item.first == "bubble") continue;
        const image::Image picture = archive.picture(item.second.texture_name);
        ASSERT_GT(picture.height(), 0) << item.first;
        int32_t bottom = -1;
        for (int32_t y = 0; y < picture.height(); ++y)
            for (int32_t x = 0; x < picture.width(); ++x)
                if (picture.pixels()[(static_cast<size_t>(y) * picture.width() + x) * 4 + 3] >= 32) bottom = y;
        const base_game::UISceneRect& at = item.second.placement;
        // The added 1 gives the edge below the last inked row, so a coin may touch the plate
        // without overlapping it. With y1 = 10, a height of 40 and ink down to row 79 of 80, the
        // bottom is 10 + 80 * 40 / 80 = 50, and a plate that starts at 50 passes.
        const int32_t drawn_bottom = at.y1 + (bottom + 1) * at.height() / picture.height();
        EXPECT_LE(drawn_bottom, plate.y1) << item.first << " is drawn down to " << drawn_bottom
                                          << ", over the count's plate from " << plate.y1;
    }
}

// The quest button wears "face9": the picture of whoever sends the player on
// most of the quests, as their pages show them.
TEST(CityScreenArchive, TheQuestButtonWearsTheQuestGiversFace) {
    Archive archive;
    const Element scenarios = source_xml("xml/common/scenario.xml")->child("scenarios");
    ASSERT_TRUE(scenarios);
    std::map<std::string, int> pages;
    // A std::function so that it can call itself. It goes through the whole tree, whatever
    // elements the dialogs are nested in, and counts a show_dialog once however many text pages it
    // holds.
    std::function<void(const Element&)> count = [&](const Element& node) {
        for (const Element& child : node->children()) {
            if (child->name() == "show_dialog" && child->attribute_string("button", "") == "quest")
                ++pages[child->attribute_string("face", "")];
            count(child);
        }
    };
    count(scenarios);
    ASSERT_FALSE(pages.empty());
    // The first of the largest counts wins. The map is sorted by face name, so on a tie the result
    // is the same from run to run.
    const auto giver = std::max_element(pages.begin(), pages.end(),
                                        [](const auto& a, const auto& b) { return a.second < b.second; });
    const auto faces = archive.scene("faces_small");
    ASSERT_TRUE(faces.count("face9") && faces.count(giver->first)) << giver->first;
    const image::Image worn = archive.picture(faces.at("face9").texture_name);
    const image::Image own = archive.picture(faces.at(giver->first).texture_name);
    ASSERT_GT(own.height(), 0) << giver->first;
    // Compares pixels and not texture names, so "face9" may be a separate copy of the giver's
    // picture. It breaks when one of the two is redrawn alone, or when another face overtakes the
    // giver in the count.
    EXPECT_TRUE(worn.width() == own.width() && worn.height() == own.height() && worn.pixels() == own.pixels())
        << "the quest button does not show " << giver->first << ", who says " << giver->second << " quest pages";
}

// Play shows whom the player meets on the level: the speaker of the page that
// sends them there; on a level with a quest, never the quest button's face.
TEST(CityScreenArchive, PlayWearsTheWelcomingSpeakersFaceNeverTheQuests) {
    Archive archive;
    const auto faces = archive.scene("faces_small");
    const Element levels = source_xml("xml/common/chapters.xml")->child("levels");
    const Element scenarios = source_xml("xml/common/scenario.xml")->child("scenarios");
    ASSERT_TRUE(levels && scenarios);
    // Returns the face of the first dialog with the given button, depth first in document order,
    // and an empty string if there is none.
    std::function<std::string(const Element&, const char*)> speaker = [&](const Element& node,
                                                                           const char* button) -> std::string {
        for (const Element& child : node->children()) {
            if (child->name() == "show_dialog" && child->attribute_string("button", "") == button)
                return child->attribute_string("face", "");
            if (std::string found = speaker(child, button); !found.empty()) return found;
        }
        return "";
    };
    ASSERT_TRUE(faces.count("face9"));
    const image::Image quest_face = archive.picture(faces.at("face9").texture_name);
    std::set<std::string> shown;
    for (const std::string& level : level_names()) {
        const Element element = levels->child("level_" + level);
        const Element scenario = scenarios->child("level_in_" + level);
        ASSERT_TRUE(element && scenario) << level;
        const std::string face = element->attribute_string("face", "face5");
        EXPECT_NE(face, "face9") << level << ": Play shows the quest's face";
        EXPECT_TRUE(faces.count(face)) << level << ": no small face " << face;
        // A level whose scenario sends nobody to play gives an empty string, which can't equal the
        // level's face, so the missing page is reported here as well.
        EXPECT_EQ(face, speaker(scenario, "play")) << level;
        if (!speaker(scenario, "quest").empty() && faces.count(face)) {
            // The names were compared above, but "face9" shares its picture with the quest giver's
            // own face, so two different names can still look the same on the screen. That is why
            // the pixels are compared, on levels where both buttons have a page.
            EXPECT_NE(archive.picture(faces.at(face).texture_name).pixels(), quest_face.pixels())
                << level << ": Play and the quest button show one face";
        }
        shown.insert(face);
    }
    // The checks above would also hold if nearly every level had the same welcoming speaker.
    EXPECT_GT(shown.size(), 2u) << "Play shows the same few faces on every level";
}

// Every level has its three city scenarios; each dialog's text, its look and its face exist.
TEST(CityScreenArchive, CampaignHasTheCityStepsOfEveryLevel) {
    Archive archive;
    const Element scenarios = source_xml("xml/common/scenario.xml")->child("scenarios");
    const Element texts = source_xml("xml/en/scenario_rtd.xml");
    std::set<std::string> entries;
    // A page's text needs two things under one key: an entry in this document and a key in a
    // dictionary. They are collected separately so that the failure tells which is missing.
    for (const Element& entry : texts->children()) entries.insert(entry->attribute_string("name", ""));
    const std::set<std::string> keys = dictionary_keys();
    const auto faces = archive.scene("faces_full");
    const auto pointers = archive.scene("pointers");
    for (const std::string& level : story_level_names()) {
        for (const char* prefix : {"level_in_", "level_out_", "level_retry_"}) {
            const std::string name = prefix + level;
            SCOPED_TRACE(name);
            const Element scenario = scenarios->child(name);
            ASSERT_TRUE(scenario);
            // Asserted before its children are read, because child() may come back null and the
            // loop below would follow it.
            ASSERT_TRUE(scenario->child("phases"));
            const Element phases = scenario->child("phases");
            ASSERT_FALSE(phases->children().empty());
            for (const Element& phase : phases->children()) {
                for (const Element& action : phase->children()) {
                    if (action->name() != "show_dialog") continue;
                    // A missing face attribute reads as an empty string, which is no face, so a
                    // dialog must name one. The pointer below may be left out.
                    EXPECT_TRUE(faces.count(action->attribute_string("face", "")));
                    const std::string pointer = action->attribute_string("pointer", "");
                    EXPECT_TRUE(pointer.empty() || pointers.count(pointer)) << pointer;
                    for (const Element& page : action->children()) {
                        const std::string key = page->attribute_string("resource", "");
                        EXPECT_TRUE(keys.count(key)) << key;
                        EXPECT_TRUE(entries.count(key)) << key;
                    }
                }
            }
        }
    }
}

// What the city screen reports, for the shipped kinds and the 60 x 60 grid.
bool city_event_can_fire(const std::string& event, const City& city) {
    static const std::set<std::string> fixed = {
        "on_will_appear", "on_did_appear", "on_shop",  "on_trophies",     "on_play",          "on_quest_button",
        "on_build_button", "on_hide_button", "on_road", "on_unroad",      "on_cancel_road",   "start_road_point",
        "end_road_point", "on_remove_road"};
    // These events carry no kind, level or cell and can be matched whole. The others are taken
    // apart below.
    if (fixed.count(event)) return true;
    const auto decimal_below = [](const std::string& text, int32_t limit) {
        // Digits only and at most three of them, so stoi can't throw for a bad or oversized
        // number. An empty text is refused too, which rules out "on_build_house_".
        if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos) return false;
        return std::stoi(text) < limit;
    };
    for (const BuildingDescriptionEntry& entry : city.building_kinds()) {
        const BuildingDescription& kind = *entry.description;
        // The group event is expected only of kinds with more than one level. With a single level
        // there is no group to open, which is why the test below wants "group_well" refused.
        if (kind.buildable && kind.levels > 1 && event == "on_select_prototype_group_" + entry.name) return true;
        for (const char* prefix : {"on_select_prototype_", "on_build_", "on_move_"}) {
            const std::string head = prefix + entry.name + "_";
            if (event.rfind(head, 0) != 0) continue;
            // Selecting and building need a kind the player can build. Moving doesn't, so a kind
            // that stands on the map from the start can still be moved.
            const bool placed = std::string(prefix) == "on_move_" || kind.buildable;
            // A refusal here doesn't end the search: the name may still fit another kind, or the
            // cell form of on_build_ below.
            if (placed && decimal_below(event.substr(head.size()), kind.levels)) return true;
        }
    }
    // The same prefix also reports a cell. substr(9) drops "on_build_", so "on_build_12_59" leaves
    // "12_59", which splits into 12 and 59. Both lie below 60 and the event can fire. Cells count
    // from 0, so "on_build_60_1" can't.
    const std::string cell = event.rfind("on_build_", 0) == 0 ? event.substr(9) : std::string();
    const size_t split = cell.find('_');
    return split != std::string::npos && decimal_below(cell.substr(0, split), city.grid()->width) &&
           decimal_below(cell.substr(split + 1), city.grid()->height);
}

TEST(CityScreenArchive, EveryAwaitedEventCanFireAndEachTutorialStepIsAffordable) {
    ShippedCity shipped;
    const City& city = *shipped.city;
    // The check itself is tried first, on names that must pass and names that must not. If it
    // accepted everything, the walk through the campaign below would prove nothing. The misspelled
    // "on_buid_button" stands for a slip of the pen in a scenario.
    EXPECT_TRUE(city_event_can_fire("on_build_house_2", city));
    EXPECT_TRUE(city_event_can_fire("on_build_12_59", city));
    EXPECT_TRUE(city_event_can_fire("on_select_prototype_group_house", city));
    for (const char* never : {"on_build_house_3", "on_build_60_1", "on_select_prototype_nothing_0",
                              "on_select_prototype_group_well", "on_buid_button", "on_build_house_"})
        EXPECT_FALSE(city_event_can_fire(never, city)) << never;

    const Element scenarios = source_xml("xml/common/scenario.xml")->child("scenarios");
    const Element common = source_xml("xml/common/hero.xml")->child("common");
    ASSERT_TRUE(common);
    // The purse starts as a new player's does and is carried through the levels in order, so a
    // change to one level's reward or cost can make a later level fail.
    int64_t gold = common->attribute_int("gold", 0), silver = common->attribute_int("silver", 0);
    const CityBuildRules rules(city);
    const Element levels = source_xml("xml/common/levels.xml")->child("levels");
    const size_t story_levels = story_level_names().size();
    for (size_t index = 0; index < story_levels; ++index) {
        // Indexing by position works because the story's levels are the first ones of this same
        // list.
        const Element level = levels->children()[index];
        const std::string name = level->attribute_string("name", "");
        for (const char* prefix : {"level_in_", "level_out_", "level_retry_"}) {
            const Element phases = scenarios->child(prefix + name)->child("phases");
            for (const Element& phase : phases->children()) {
                for (const Element& action : phase->children()) {
                    // Picks the actions by the word "event" in their name, so a new kind of
                    // waiting action is covered once it is named that way. wait_for_events is left
                    // out, as its own name attribute isn't taken for an event.
                    if (action->name().find("event") == std::string::npos || action->name() == "wait_for_events")
                        continue;
                    const std::string event = action->attribute_string("name", "");
                    EXPECT_TRUE(city_event_can_fire(event, city)) << prefix << name << ": " << event;
                    // A step that asks for a building is paid from what the earlier levels gave.
                    const std::string chosen = "on_select_prototype_";
                    // Choosing a group costs nothing and names no level, so it ends here, as do
                    // events that select no building.
                    if (event.rfind(chosen, 0) != 0 || event.rfind(chosen + "group_", 0) == 0) continue;
                    // Splits at the last underscore, since a kind's name may hold underscores
                    // itself. "on_select_prototype_house_1" gives the kind "house" and the level
                    // 1.
                    const size_t split = event.rfind('_');
                    const std::string kind = event.substr(chosen.size(), split - chosen.size());
                    const int32_t at = std::stoi(event.substr(split + 1));
                    EXPECT_TRUE(rules.can_build(kind, at, gold, silver)) << prefix << name << ": " << event;
                    // Taken off after the check, so the steps of one level compete for the same
                    // money. The cost is the cumulative one for the level asked for, not the price
                    // of its last step alone.
                    const BuildingLevelCost cost = city.cumulative_level_cost(kind, at);
                    gold -= cost.gold;
                    silver -= cost.silver;
                }
            }
        }
        // Added after the level's three scenarios, so even a step in level_out_ has to be paid
        // without this level's own reward.
        gold += level->attribute_int("gold", 0);
        silver += level->attribute_int("silver", 0);
    }
}

} // namespace
} // namespace cells_game
} // namespace kx
