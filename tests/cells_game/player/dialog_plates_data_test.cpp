// The dialogs' plates against what stands on them: a plate taller than its
// content shows an empty band a player reads as something missing, a plate
// wider than it an empty corner, and the buttons of a question stand evenly
// along its foot, each in a colour of its own; a speaker's name stands on a
// plate of one size and shape on every page that shows one, and buttons of
// one look (one role) carry their words in one size on every screen.
#include "support/art_sources.h"

#include "kx/file_system_pc/PCZipFileSystem.h"
#include "kx/render_system/TrueTypeFont.h"
#include "kx/resource_manager/BinaryReader.h"
#include "kx/system_tools/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace kx {
namespace cells_game {
namespace {

struct PlateSpan {
    double top = 0.0, bottom = 0.0;
};

using PlateArea = test_support::ArtArea;
using test_support::area_of_shape;

struct PlateBox {
    std::string name;
    double x = 0.0, y = 0.0, w = 0.0, h = 0.0;
};

PlateSpan span_of_shape(const xml_parser::XMLNode& shape) {
    const PlateArea area = area_of_shape(shape);
    return {area.top, area.bottom};
}

// The tallest band of the plate (scene item `plate`) that nothing drawn on it
// or placed over it covers, with where it starts, in the plate's pixels.
// Items whose names hold one of the comma-separated words of `optional` may
// stay empty or hidden with this plate, so they fill no band.
std::pair<double, double> emptiest_band(const std::vector<PlateBox>& items, const PlateBox& plate,
                                        const xml_parser::XMLNode& recipe, const std::string& optional) {
    std::vector<std::string> optional_words;
    std::istringstream words(optional);
    for (std::string word; std::getline(words, word, ',');)
        if (!word.empty()) optional_words.push_back(word);
    const auto is_optional = [&optional_words](const std::string& name) {
        return std::any_of(optional_words.begin(), optional_words.end(),
                           [&name](const std::string& word) { return name.find(word) != std::string::npos; });
    };
    const double scale = plate.h / recipe.attribute_int("height", 1);
    std::vector<PlateSpan> spans;
    for (const auto& shape : recipe.children()) {
        const PlateSpan span = span_of_shape(*shape);
        // The plate's own ground is no content.
        if (span.bottom - span.top >= 0.9 * recipe.attribute_int("height", 1)) continue;
        spans.push_back({span.top * scale, span.bottom * scale});
    }
    for (const auto& item : items) {
        if (item.name == plate.name || is_optional(item.name) ||
            item.x < plate.x || item.x + item.w > plate.x + plate.w || item.y < plate.y ||
            item.y + item.h > plate.y + plate.h)
            continue;
        spans.push_back({item.y - plate.y, item.y + item.h - plate.y});
    }
    std::sort(spans.begin(), spans.end(), [](const PlateSpan& a, const PlateSpan& b) { return a.top < b.top; });
    std::pair<double, double> widest{0.0, 0.0};
    double covered = 0.0;
    for (const auto& span : spans) {
        if (span.top - covered > widest.first) widest = {span.top - covered, covered};
        covered = std::max(covered, span.bottom);
    }
    if (plate.h - covered > widest.first) widest = {plate.h - covered, covered};
    return widest;
}

// The side of the largest square of the plate that nothing drawn on it or
// placed over it covers, and its top left corner, in the plate's pixels.
// Items whose names hold `closed` belong to a part not yet open.
std::pair<double, std::pair<double, double>> emptiest_square(const std::vector<PlateBox>& items, const PlateBox& plate,
                                                             const xml_parser::XMLNode& recipe,
                                                             const std::string& closed) {
    constexpr int kCell = 2;
    const double scale_x = plate.w / recipe.attribute_int("width", 1), scale_y = plate.h / recipe.attribute_int("height", 1);
    std::vector<PlateArea> areas;
    for (const auto& shape : recipe.children()) {
        const PlateArea area = area_of_shape(*shape);
        if (area.bottom - area.top >= 0.9 * recipe.attribute_int("height", 1)) continue;
        areas.push_back({area.left * scale_x, area.top * scale_y, area.right * scale_x, area.bottom * scale_y});
    }
    for (const auto& item : items) {
        if (item.name == plate.name || (!closed.empty() && item.name.find(closed) != std::string::npos)) continue;
        areas.push_back({item.x - plate.x, item.y - plate.y, item.x + item.w - plate.x, item.y + item.h - plate.y});
    }
    const int columns = static_cast<int>(plate.w) / kCell, rows = static_cast<int>(plate.h) / kCell;
    std::vector<int> side(static_cast<size_t>(columns * rows), 0);
    std::pair<double, std::pair<double, double>> widest{0.0, {0.0, 0.0}};
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const double x = (column + 0.5) * kCell, y = (row + 0.5) * kCell;
            const bool covered = std::any_of(areas.begin(), areas.end(), [x, y](const PlateArea& area) {
                return x >= area.left && x <= area.right && y >= area.top && y <= area.bottom;
            });
            if (covered) continue;
            const auto at = [&side, columns](int r, int c) { return r < 0 || c < 0 ? 0 : side[size_t(r * columns + c)]; };
            const int here = 1 + std::min({at(row - 1, column), at(row, column - 1), at(row - 1, column - 1)});
            side[size_t(row * columns + column)] = here;
            if (here * kCell > widest.first)
                widest = {double(here * kCell), {double((column - here + 1) * kCell), double((row - here + 1) * kCell)}};
        }
    }
    return widest;
}

std::vector<PlateBox> boxes_of_scene(const std::string& scene) {
    std::vector<PlateBox> boxes;
    const auto root = test_support::read_source(test_support::data_sources() / "scenes" / (scene + ".xml"));
    if (!root) return boxes;
    for (const auto& item : root->children()) {
        boxes.push_back({item->attribute_string("name", ""), item->attribute_float("x", 0.0f),
                         item->attribute_float("y", 0.0f), item->attribute_float("w", 0.0f),
                         item->attribute_float("h", 0.0f)});
    }
    return boxes;
}

const PlateBox* find_box(const std::vector<PlateBox>& boxes, const std::string& name) {
    const auto found = std::find_if(boxes.begin(), boxes.end(), [&name](const PlateBox& box) { return box.name == name; });
    return found == boxes.end() ? nullptr : &*found;
}

// A city character dialog without a frame of its own stands on the common one.
void add_common_frame(std::vector<PlateBox>& boxes, const std::string& plate_name, std::string& texture) {
    if (plate_name != "frame" || find_box(boxes, plate_name)) return;
    const auto common = boxes_of_scene("common_dialog");
    boxes.insert(boxes.end(), common.begin(), common.end());
    const auto root = test_support::read_source(test_support::data_sources() / "scenes" / "common_dialog.xml");
    if (!root) return;
    for (const auto& item : root->children())
        if (item->attribute_string("name", "") == plate_name) texture = item->attribute_string("texture", "");
}

TEST(DialogPlates, NoPlateShowsAnEmptyBand) {
    // The questions, the gift and every result dialog, by scene and plate
    // layer, with the layers that stay empty for some of what they show.
    const struct {
        const char* scene;
        const char* plate;
        const char* optional;
    } plates[] = {{"msg_destroy_building", "panel", ""},      {"msg_delete_road", "panel", ""},
                  {"msg_upgrade_building", "panel", ""},      {"msg_gift_bonuses", "panel", ""},
                  {"result_level_minigame", "panel", "panel_short"},
                  {"result_level_minigame", "panel_short", "data_0,txt_4"},
                  {"result_level_quest", "panel", ""},
                  {"result_ilines_removem", "panel", ""},     {"result_level_campaign", "res_0", ""},
                  {"result_level_campaign", "res_1", ""},     {"msg_buy_item_confirmation", "panel", "bonus"},
                  {"msg_conflict_item", "panel", ""},         {"msg_delete_profile", "panel", ""},
                  {"msg_restart_level", "panel", ""},         {"msg_same_profile", "panel", ""},
                  {"new_game_dialog", "panel", ""},           {"new_profile", "panel", "custom"},
                  {"best_scores", "panel", ""},               {"options", "panel", ""},
                  {"all_minigames_dialog", "panel", ""},      {"minigame_dialog", "frame", ""},
                  {"architect_dialog", "frame", ""}};
    constexpr double kWidestBand = 40.0;
    const auto recipes = test_support::recipes_by_texture();
    for (const auto& [scene, plate_name, optional] : plates) {
        auto boxes = boxes_of_scene(scene);
        const auto root = test_support::read_source(test_support::data_sources() / "scenes" / (std::string(scene) + ".xml"));
        std::string texture;
        for (const auto& item : root->children()) {
            if (item->attribute_string("name", "") == plate_name) texture = item->attribute_string("texture", "");
        }
        add_common_frame(boxes, plate_name, texture);
        const PlateBox* plate = find_box(boxes, plate_name);
        ASSERT_TRUE(plate) << scene << " has no " << plate_name;
        const auto recipe = recipes.find(texture);
        ASSERT_NE(recipe, recipes.end()) << scene << ": no recipe for " << texture;
        const auto [band, from] = emptiest_band(boxes, *plate, *recipe->second, optional);
        EXPECT_LE(band, kWidestBand) << scene << " " << plate_name << ": " << band << " px empty from " << from
                                     << " px of " << plate->h;
    }
}

// What a player compares between two result dialogs, in the plate's pixels.
struct ResultLayout {
    double plate_x = 0.0, plate_w = 0.0;
    std::vector<std::string> titles;    // box, size, weight and colour of each title
    std::vector<std::string> captions;  // right edge, size, weight and colour of each caption
    std::vector<double> amount_boxes;   // left and right of each amount's or score's box
    std::vector<double> figure_boxes;   // left of each figure's box
    std::vector<double> figure_rights;  // right of each figure's box
    double foot = 0.0;                  // from the lowest line or button to the plate's foot
};

ResultLayout result_layout(const std::string& scene, const std::string& plate_name, const std::string& other_plate) {
    ResultLayout layout;
    const auto root = test_support::read_source(test_support::data_sources() / "scenes" / (scene + ".xml"));
    if (!root) return layout;
    const auto recipes = test_support::recipes_by_texture();
    std::shared_ptr<xml_parser::XMLNode> plate;
    for (const auto& item : root->children())
        if (item->attribute_string("name", "") == plate_name) plate = item;
    if (!plate) return layout;
    const double px = plate->attribute_float("x", 0.0f), py = plate->attribute_float("y", 0.0f);
    layout.plate_x = px;
    layout.plate_w = plate->attribute_float("w", 0.0f);
    double lowest = 0.0;
    for (const auto& item : root->children()) {
        const std::string name = item->attribute_string("name", "");
        if (name == other_plate) continue;
        const double x = item->attribute_float("x", 0.0f) - px, y = item->attribute_float("y", 0.0f) - py;
        const double w = item->attribute_float("w", 0.0f), h = item->attribute_float("h", 0.0f);
        const bool amount = name.rfind("gold", 0) == 0 || name.rfind("silver", 0) == 0 || name == "scores";
        if (amount && name.find("icon") == std::string::npos) {
            layout.amount_boxes.push_back(x);
            layout.amount_boxes.push_back(x + w);
        }
        if (name.rfind("data_", 0) == 0) {
            layout.figure_boxes.push_back(x);
            layout.figure_rights.push_back(x + w);
        }
        if (name == "play -n" || name == "quit -n") lowest = std::max(lowest, y + h);
        const auto recipe = recipes.find(item->attribute_string("texture", ""));
        if (recipe == recipes.end()) continue;
        for (const auto& shape : recipe->second->children()) {
            if (shape->name() != "text") continue;
            const double tx = x + shape->attribute_float("x", 0.0f), ty = y + shape->attribute_float("y", 0.0f);
            const double tw = shape->attribute_float("w", 0.0f), th = shape->attribute_float("h", 0.0f);
            const int size = shape->attribute_int("size", 16);
            const std::string look = std::to_string(size) + (shape->attribute_bool("bold", false) ? " bold " : " plain ") +
                                     shape->attribute_string("fill", "");
            std::ostringstream line;
            if (size >= 30) {
                line << tx << "," << ty << " " << tw << "x" << th << " " << look;
                layout.titles.push_back(line.str());
            } else if (size >= 20 && item->attribute_string("name", "").rfind("msg", 0) != 0 &&
                       item->attribute_string("name", "").find(" -") == std::string::npos) {
                line << "right " << tx + tw << " " << look;
                layout.captions.push_back(line.str());
            }
            if (shape->attribute_string("text", "") == "Click to go on") lowest = std::max(lowest, ty + th);
        }
    }
    layout.foot = plate->attribute_float("h", 0.0f) - lowest;
    return layout;
}

// The result dialogs come in one look: one plate, the title in one place,
// the captions of their rows in one style ending at one edge, the amounts
// and the figures in one column ending at one edge, and the foot (the closing line or the
// answers) as far from the plate's edge, whichever game they close.
TEST(DialogPlates, EveryResultDialogHasTheOneLayout) {
    const struct {
        const char* scene;
        const char* plate;
        const char* other;
    } dialogs[] = {{"result_level_campaign", "res_1", "res_0"},
                   {"result_level_campaign", "res_0", "res_1"},
                   {"result_level_minigame", "panel", "panel_short"},
                   {"result_level_minigame", "panel_short", "panel"},
                   {"result_level_quest", "panel", ""},
                   {"result_ilines_removem", "panel", ""}};
    const ResultLayout first = result_layout(dialogs[0].scene, dialogs[0].plate, dialogs[0].other);
    ASSERT_FALSE(first.titles.empty());
    ASSERT_FALSE(first.captions.empty());
    for (const auto& dialog : dialogs) {
        SCOPED_TRACE(std::string(dialog.scene) + " " + dialog.plate);
        const ResultLayout layout = result_layout(dialog.scene, dialog.plate, dialog.other);
        EXPECT_EQ(layout.plate_x, first.plate_x);
        EXPECT_EQ(layout.plate_w, first.plate_w);
        ASSERT_FALSE(layout.titles.empty()) << "no title drawn like the others";
        for (const auto& title : layout.titles) EXPECT_EQ(title, first.titles.front());
        ASSERT_FALSE(layout.captions.empty());
        for (const auto& caption : layout.captions) EXPECT_EQ(caption, first.captions.front());
        ASSERT_FALSE(layout.amount_boxes.empty());
        for (size_t i = 0; i < layout.amount_boxes.size(); ++i)
            EXPECT_EQ(layout.amount_boxes[i], first.amount_boxes[i % 2]) << "amount box edge " << i;
        for (const double left : layout.figure_boxes) EXPECT_EQ(left, first.figure_boxes.front());
        // The figures are drawn right-aligned, as the amounts are: one column of numbers.
        for (const double right : layout.figure_rights)
            EXPECT_EQ(right, layout.amount_boxes[1]) << "a figure ends off the amounts' right edge";
        EXPECT_GT(layout.foot, 0.0) << "the foot lies off the plate";
        EXPECT_EQ(layout.foot, first.foot);
    }
}

std::string texture_of(const std::string& scene, const std::string& item_name) {
    const auto root = test_support::read_source(test_support::data_sources() / "scenes" / (scene + ".xml"));
    if (!root) return {};
    for (const auto& item : root->children()) {
        if (item->attribute_string("name", "") == item_name) return item->attribute_string("texture", "");
    }
    return {};
}

// A dialog without a button leaves a player looking for one unless its foot
// says that a click closes it: every such dialog says it in one line of one
// size and weight, in one ink on plates of one ground, under everything else
// on its plate.
TEST(DialogPlates, EveryDialogClosedByAClickSaysSoAtItsFoot) {
    const struct {
        const char* scene;
        const char* plate;
    } dialogs[] = {{"result_level_campaign", "res_1"}, {"result_level_campaign", "res_0"},
                   {"result_level_minigame", "panel"}, {"result_level_quest", "panel"},
                   {"msg_gift_bonuses", "panel"},      {"msg_same_profile", "panel"}};
    const auto recipes = test_support::recipes_by_texture();
    std::string first_look;
    std::map<std::string, std::string> ink_on_ground;
    for (const auto& dialog : dialogs) {
        SCOPED_TRACE(std::string(dialog.scene) + " " + dialog.plate);
        const auto boxes = boxes_of_scene(dialog.scene);
        const PlateBox* plate = find_box(boxes, dialog.plate);
        ASSERT_TRUE(plate);
        const auto recipe = recipes.find(texture_of(dialog.scene, dialog.plate));
        ASSERT_NE(recipe, recipes.end());
        const double scale = plate->h / recipe->second->attribute_int("height", 1);
        std::shared_ptr<xml_parser::XMLNode> line;
        double above = 0.0;  // the lowest foot of whatever else the plate shows
        for (const auto& shape : recipe->second->children()) {
            if (shape->attribute_string("text", "") == "Click to go on") {
                line = shape;
                continue;
            }
            const PlateArea area = area_of_shape(*shape);
            if (area.bottom - area.top < 0.9 * recipe->second->attribute_int("height", 1))
                above = std::max(above, area.bottom * scale);
        }
        // The rows that stand on the plate: amounts, figures, their captions, the gift.
        for (const auto& box : boxes) {
            for (const char* row : {"gold", "silver", "data_", "txt_", "bonus_"})
                if (box.name.rfind(row, 0) == 0) above = std::max(above, box.y + box.h - plate->y);
        }
        ASSERT_TRUE(line) << "nothing says how to close the dialog";
        const std::string look = std::to_string(line->attribute_int("size", 16)) +
                                 (line->attribute_bool("bold", false) ? " bold " : " plain ") +
                                 line->attribute_string("align", "");
        if (first_look.empty()) first_look = look;
        EXPECT_EQ(look, first_look);
        const auto ground = recipe->second->child("rect");
        ASSERT_TRUE(ground);
        const auto ink = ink_on_ground.emplace(ground->attribute_string("fill", ""), line->attribute_string("fill", ""));
        EXPECT_EQ(line->attribute_string("fill", ""), ink.first->second) << "on " << ink.first->first;
        const double top = line->attribute_float("y", 0.0f) * scale;
        const double bottom = top + line->attribute_float("h", 0.0f) * scale;
        EXPECT_GE(top, above) << "the line stands over the dialog's content";
        EXPECT_LE(bottom, plate->h) << "the line runs off the plate";
    }
}

// A plate wider than what stands on it leaves a corner or half empty beside
// its content, which the band check across the whole width cannot see.
TEST(DialogPlates, NoPlateShowsAnEmptyCorner) {
    const struct {
        const char* scene;
        const char* plate;
        const char* closed; // names of the layers of a part the player opens later
    } plates[] = {{"msg_destroy_building", "panel", ""}, {"msg_delete_road", "panel", ""},
                  {"msg_upgrade_building", "panel", ""}, {"msg_gift_bonuses", "panel", ""},
                  {"new_profile", "panel", "custom"},   {"new_game_dialog", "panel", ""},
                  {"msg_delete_profile", "panel", ""},  {"minigame_dialog", "frame", ""}};
    constexpr double kWidestSquare = 150.0;
    const auto recipes = test_support::recipes_by_texture();
    for (const auto& plate_entry : plates) {
        auto boxes = boxes_of_scene(plate_entry.scene);
        std::string texture = texture_of(plate_entry.scene, plate_entry.plate);
        add_common_frame(boxes, plate_entry.plate, texture);
        const PlateBox* plate = find_box(boxes, plate_entry.plate);
        ASSERT_TRUE(plate) << plate_entry.scene;
        const auto recipe = recipes.find(texture);
        ASSERT_NE(recipe, recipes.end()) << plate_entry.scene;
        const auto [side, corner] = emptiest_square(boxes, *plate, *recipe->second, plate_entry.closed);
        EXPECT_LE(side, kWidestSquare) << plate_entry.scene << ": " << side << " px square empty at (" << corner.first
                                       << ", " << corner.second << ") of " << plate->w << " x " << plate->h;
    }
}

// The questions, and whether their "No" does what their "Cancel" does (nothing).
const struct Question {
    const char* scene;
    bool no_is_cancel;
} kQuestions[] = {{"msg_destroy_building", true}, {"msg_delete_road", true},       {"msg_upgrade_building", true},
                  {"msg_delete_profile", true},   {"msg_conflict_item", true},     {"new_game_dialog", false},
                  {"msg_buy_item_confirmation", false}};

// The answers standing on a question's foot: a "Cancel" that does what "No"
// does is the plate's close cross instead.
std::vector<const char*> foot_answers(const Question& question) {
    if (question.no_is_cancel) return {"yes -n", "no -n"};
    return {"yes -n", "no -n", "cancel -n"};
}

// "No" and "Cancel" side by side in one colour read as the same answer; the
// main answer stands out from both.
TEST(DialogPlates, AQuestionsAnswersDifferInColourNotOnlyInWords) {
    const auto recipes = test_support::recipes_by_texture();
    for (const Question& question : kQuestions) {
        std::set<std::string> bodies;
        const auto answers = foot_answers(question);
        for (const char* button : answers) {
            const auto recipe = recipes.find(texture_of(question.scene, button));
            ASSERT_NE(recipe, recipes.end()) << question.scene << " " << button;
            ASSERT_FALSE(recipe->second->children().empty()) << question.scene << " " << button;
            const auto& body = *recipe->second->children().front();
            bodies.insert(body.attribute_string("fill", "") + body.attribute_string("fill2", "") +
                          body.attribute_string("stroke", ""));
        }
        EXPECT_EQ(bodies.size(), answers.size()) << question.scene << ": two of its answers share one colour";
    }
}

TEST(DialogPlates, AQuestionsButtonsStandEvenlyAlongItsFoot) {
    for (const Question& question : kQuestions) {
        const auto boxes = boxes_of_scene(question.scene);
        const PlateBox* plate = find_box(boxes, "panel");
        ASSERT_TRUE(plate) << question.scene;
        std::vector<const PlateBox*> row;
        for (const char* button : foot_answers(question)) {
            row.push_back(find_box(boxes, button));
            ASSERT_TRUE(row.back()) << question.scene << " " << button;
            EXPECT_DOUBLE_EQ(row.back()->y, row.front()->y) << question.scene << " " << button;
        }
        std::vector<double> gaps{row.front()->x - plate->x};
        for (size_t i = 1; i < row.size(); ++i) gaps.push_back(row[i]->x - (row[i - 1]->x + row[i - 1]->w));
        gaps.push_back(plate->x + plate->w - (row.back()->x + row.back()->w));
        std::string listed;
        for (const double gap : gaps) listed += " " + std::to_string(static_cast<int>(gap));
        EXPECT_LE(*std::max_element(gaps.begin(), gaps.end()) - *std::min_element(gaps.begin(), gaps.end()), 2.0)
            << question.scene << ": gaps" << listed;
        // Three answers fill the foot: as far from the plate's foot as from its side.
        if (row.size() == 3) {
            EXPECT_NEAR(plate->y + plate->h - (row[0]->y + row[0]->h), gaps[0], 4.0) << question.scene;
        }
    }
}

// Yes, No and Cancel in a row leave a player guessing how No differs from
// Cancel where it does not: such a question offers its Cancel as the close
// cross in the plate's top right corner, one cross for all of them, clear of
// everything else on the plate.
TEST(DialogPlates, AQuestionWhoseNoIsItsCancelClosesByTheCrossInItsCorner) {
    constexpr double kMostInset = 16.0;
    for (const Question& question : kQuestions) {
        if (!question.no_is_cancel) continue;
        const auto boxes = boxes_of_scene(question.scene);
        const PlateBox* plate = find_box(boxes, "panel");
        const PlateBox* cross = find_box(boxes, "cancel -n");
        ASSERT_TRUE(plate && cross) << question.scene;
        EXPECT_EQ(texture_of(question.scene, "cancel -n"), "msg/close_cross.png") << question.scene;
        const double right = plate->x + plate->w - (cross->x + cross->w), top = cross->y - plate->y;
        EXPECT_TRUE(right >= 0.0 && right <= kMostInset && top >= 0.0 && top <= kMostInset)
            << question.scene << ": the cross stands " << right << " px from the plate's right and " << top
            << " px below its top";
        EXPECT_DOUBLE_EQ(right, top) << question.scene << ": the cross sits askew in its corner";
        for (const PlateBox& other : boxes) {
            if (other.name == plate->name || other.name.rfind("cancel -", 0) == 0) continue;
            const bool apart = other.x >= cross->x + cross->w || other.x + other.w <= cross->x ||
                               other.y >= cross->y + cross->h || other.y + other.h <= cross->y;
            EXPECT_TRUE(apart) << question.scene << ": the cross covers " << other.name;
        }
    }
}

// Every question of the game wears the town's: one plate, its title in one
// ink and size, the same answers lit under the pointer, and its Cancel the
// close cross where it does what No does, else the town's Cancel on the foot.
// A navy question among the cream ones read as another game's.
TEST(DialogPlates, EveryQuestionWearsTheTownsLook) {
    const auto recipes = test_support::recipes_by_texture();
    const auto look = [&recipes](const std::string& scene) {
        const auto plate = recipes.find(texture_of(scene, "panel"));
        if (plate == recipes.end() || plate->second->children().empty()) return std::string("no plate");
        const auto& ground = *plate->second->children().front();
        std::string seen = "plate";
        for (const char* key : {"fill", "fill2", "stroke", "line", "radius"}) seen += " " + ground.attribute_string(key, "");
        const auto title = plate->second->child("text");
        seen += " title";
        if (title)
            for (const char* key : {"size", "bold", "fill"}) seen += " " + title->attribute_string(key, "");
        for (const char* button : {"yes -n", "yes -o", "no -n", "no -o"})
            seen += std::string("\n  ") + button + " " + texture_of(scene, button);
        return seen;
    };
    const std::string town = look("msg_destroy_building");
    for (const Question& question : kQuestions) {
        EXPECT_EQ(look(question.scene), town) << question.scene;
        const std::string cancel = question.no_is_cancel ? "msg/close_cross" : "city_dialogs/btn_cancel_110x40";
        EXPECT_EQ(texture_of(question.scene, "cancel -n") + " " + texture_of(question.scene, "cancel -o"),
                  cancel + ".png " + cancel + "_lit.png")
            << question.scene;
    }
}

// The town dialogs' answers that take the offer (Yes, Build, Play) in one
// colour: one of them in the gold of Close and No reads as turning it down.
TEST(DialogPlates, TheTownDialogsConfirmInOneColour) {
    const auto recipes = test_support::recipes_by_texture();
    std::map<std::string, std::set<std::string>> buttons_by_body;
    for (const auto& file : std::filesystem::directory_iterator(test_support::data_sources() / "scenes")) {
        const auto root = test_support::read_source(file.path());
        if (!root) continue;
        for (const auto& item : root->children()) {
            const std::string name = item->attribute_string("name", ""), texture = item->attribute_string("texture", "");
            if (name != "yes -n" && name != "build -n" && name != "play -n") continue;
            if (texture.rfind("city_dialogs/btn_", 0) != 0) continue;
            const auto recipe = recipes.find(texture);
            ASSERT_NE(recipe, recipes.end()) << texture;
            ASSERT_FALSE(recipe->second->children().empty()) << texture;
            const auto& body = *recipe->second->children().front();
            buttons_by_body[body.attribute_string("fill", "") + " " + body.attribute_string("fill2", "") + " " +
                            body.attribute_string("stroke", "")]
                .insert(file.path().stem().string() + " " + name);
        }
    }
    std::string looks;
    for (const auto& [body, buttons] : buttons_by_body) looks += "\n  " + body + ": " + *buttons.begin();
    EXPECT_EQ(buttons_by_body.size(), 1u) << "the confirming answers wear " << buttons_by_body.size() << " colours" << looks;
}

// A label that names one thing wears one style wherever it is drawn: a bold
// "Price:" on one dialog reads as a price of another kind.
TEST(DialogPlates, EveryPriceLabelWearsOneStyle) {
    std::map<std::string, std::set<std::string>> pictures_by_style;
    for (const auto& [texture, recipe] : test_support::recipes_by_texture()) {
        for (const auto& shape : recipe->children()) {
            if (shape->name() != "text" || shape->attribute_string("text", "") != "Price:") continue;
            pictures_by_style[shape->attribute_string("size", "") + " px, bold " +
                              shape->attribute_string("bold", "false") + ", " + shape->attribute_string("fill", "")]
                .insert(texture);
        }
    }
    std::string styles;
    for (const auto& [style, pictures] : pictures_by_style) styles += "\n  " + style + ": " + *pictures.begin();
    EXPECT_GE(pictures_by_style.size(), 1u);
    EXPECT_LE(pictures_by_style.size(), 1u) << "\"Price:\" is drawn in " << pictures_by_style.size() << " styles" << styles;
}

// A picture that nearly touches a button reads as part of it: the offered
// game's board keeps the room from the answers that the answers keep from
// the frame's foot.
TEST(DialogPlates, AnOffersBoardStandsClearOfItsAnswers) {
    constexpr double kRoom = 16.0;
    const auto boxes = boxes_of_scene("minigame_dialog");
    for (const char* board : {"puzzle", "memory", "differences", "mahjong", "hog"}) {
        for (const char* button : {"play -n", "close -n"}) {
            const PlateBox* picture = find_box(boxes, board);
            const PlateBox* answer = find_box(boxes, button);
            ASSERT_TRUE(picture && answer) << board << " " << button;
            const double gap = std::max({answer->y - (picture->y + picture->h), picture->y - (answer->y + answer->h),
                                         answer->x - (picture->x + picture->w), picture->x - (answer->x + answer->w)});
            EXPECT_GE(gap, kRoom) << "the " << board << " board stands " << gap << " px from " << button;
        }
    }
}

// A question that offers "Yes" is answered "No", whatever closes it; "Close"
// beside "Yes" leaves a player unsure what the second button answers.
TEST(DialogPlates, AQuestionAnsweredYesIsAnsweredNoBesideIt) {
    const auto recipes = test_support::recipes_by_texture();
    for (const auto& file : std::filesystem::directory_iterator(test_support::data_sources() / "scenes")) {
        const auto root = test_support::read_source(file.path());
        if (!root) continue;
        std::set<std::string> answers;
        for (const auto& item : root->children()) {
            const std::string name = item->attribute_string("name", "");
            if (name.size() < 3 || name.compare(name.size() - 3, 3, " -n") != 0) continue;
            const auto recipe = recipes.find(item->attribute_string("texture", ""));
            if (recipe == recipes.end()) continue;
            for (const auto& shape : recipe->second->children())
                if (shape->name() == "text") answers.insert(shape->attribute_string("text", ""));
        }
        if (!answers.count("Yes")) continue;
        EXPECT_TRUE(answers.count("No")) << file.path().stem().string() << ": \"Yes\" without \"No\"";
        EXPECT_FALSE(answers.count("Close")) << file.path().stem().string() << ": \"Yes\" beside \"Close\"";
    }
}

// The outline of a picture's first shape: corner, colour and width.
std::string outline_of(const xml_parser::XMLNode& recipe) {
    if (recipe.children().empty()) return "nothing";
    const auto& body = *recipe.children().front();
    return body.attribute_string("radius", "0") + " " + body.attribute_string("stroke", "none") + " " +
           body.attribute_string("line", "0");
}

// A picture in a city question stands in the one frame the upgrade question
// gives its building, not in a look of its own.
TEST(DialogPlates, ACityQuestionsPictureStandsInTheOneFrame) {
    const auto recipes = test_support::recipes_by_texture();
    const auto upgrade = recipes.find(texture_of("msg_upgrade_building", "panel"));
    ASSERT_NE(upgrade, recipes.end());
    const auto boxes = boxes_of_scene("msg_upgrade_building");
    const PlateBox* panel = find_box(boxes, "panel");
    const PlateBox* building = find_box(boxes, "building");
    ASSERT_TRUE(panel && building);
    std::string frame;
    for (const auto& shape : upgrade->second->children()) {
        const PlateArea a = area_of_shape(*shape);
        if (shape->name() == "rect" && a.left <= building->x - panel->x && a.top <= building->y - panel->y &&
            a.right >= building->x + building->w - panel->x && a.bottom >= building->y + building->h - panel->y &&
            a.bottom - a.top < panel->h / 2.0)
            frame = shape->attribute_string("radius", "0") + " " + shape->attribute_string("stroke", "none") + " " +
                    shape->attribute_string("line", "0");
    }
    ASSERT_FALSE(frame.empty()) << "the upgrade question's building stands in no frame";
    for (const char* picture : {"architect_trees", "architect_workers"}) {
        const auto recipe = recipes.find(texture_of("build_resources_dialog", picture));
        ASSERT_NE(recipe, recipes.end()) << picture;
        EXPECT_EQ(outline_of(*recipe->second), frame) << picture;
    }
}

// The upgrade question's "Now" and "After" rows are one kind of row: a
// smaller plate or coin in the first reads as a different thing and its
// columns no longer line up with the second's. Each part of the "Now" row has
// the size and column of its "After" twin, at the same height in its row.
TEST(DialogPlates, TheUpgradeQuestionsYieldRowsAreOneSize) {
    const auto boxes = boxes_of_scene("msg_upgrade_building");
    const PlateBox* now_row = find_box(boxes, "now_plate");
    const PlateBox* after_row = find_box(boxes, "count_plate");
    ASSERT_TRUE(now_row && after_row);
    EXPECT_LE(now_row->y + now_row->h, after_row->y) << "the rows overlap";
    const std::pair<const char*, const char*> twins[] = {{"now_plate", "count_plate"},
                                                         {"now_count", "special_items_count"},
                                                         {"now_bonus", "silver"},
                                                         {"now_bonus", "gold"},
                                                         {"now_rhythm", "per_level"},
                                                         {"now_levels", "specail_items_levels"},
                                                         {"now_levels_plate", "levels_plate"},
                                                         {"now_label", "after_label"}};
    for (const auto& [now_name, after_name] : twins) {
        SCOPED_TRACE(std::string(now_name) + " / " + after_name);
        const PlateBox* now = find_box(boxes, now_name);
        const PlateBox* after = find_box(boxes, after_name);
        ASSERT_TRUE(now && after);
        EXPECT_DOUBLE_EQ(now->w, after->w);
        EXPECT_DOUBLE_EQ(now->h, after->h);
        EXPECT_NEAR(now->x, after->x, 2.0);
        EXPECT_DOUBLE_EQ(now->y - now_row->y, after->y - after_row->y);
    }
}

// The gift's count and its words are plain ink beside a bright icon: each
// stands on a plate of its own that reaches past its text, as a reward's
// words do, not loose on the dialog's ground.
TEST(DialogPlates, TheGiftsCountAndWordsStandOnPlates) {
    constexpr double kMargin = 6.0, kTextLength = 24.0;
    const auto boxes = boxes_of_scene("msg_gift_bonuses");
    const PlateBox* count = find_box(boxes, "bonus_0");
    const PlateBox* words = find_box(boxes, "bonus_2");
    ASSERT_TRUE(count && words);
    // The count ends at its box's right edge, the words start at their box's left.
    const struct {
        const char* what;
        double from, to, y;
    } texts[] = {{"the count", count->x + count->w - kTextLength, count->x + count->w, count->y + count->h / 2.0},
                 {"the words", words->x, words->x + kTextLength, words->y + words->h / 2.0}};
    for (const auto& text : texts) {
        const bool on_plate = std::any_of(boxes.begin(), boxes.end(), [&text](const PlateBox& plate) {
            return plate.name.rfind("bonus_", 0) != 0 && plate.name != "panel" && plate.x <= text.from - kMargin &&
                   plate.x + plate.w >= text.to + kMargin && plate.y < text.y && plate.y + plate.h > text.y;
        });
        EXPECT_TRUE(on_plate) << text.what << " stands on no plate of its own";
    }
}

// A dialog a click anywhere closes has nothing to press on it: a plate on
// its panel outlined as buttons are reads as a button that does nothing.
TEST(DialogPlates, NothingOnAClickAnywhereDialogIsOutlinedAsAButton) {
    const auto recipes = test_support::recipes_by_texture();
    for (const char* scene : {"msg_gift_bonuses", "msg_restart_level", "msg_same_profile"}) {
        const auto boxes = boxes_of_scene(scene);
        const PlateBox* panel = find_box(boxes, "panel");
        ASSERT_TRUE(panel) << scene;
        for (const auto& box : boxes) {
            if (box.name == "panel" || box.x < panel->x || box.y < panel->y || box.x + box.w > panel->x + panel->w ||
                box.y + box.h > panel->y + panel->h)
                continue;
            const auto recipe = recipes.find(texture_of(scene, box.name));
            if (recipe == recipes.end()) continue;
            for (const auto& shape : recipe->second->children())
                EXPECT_EQ(shape->attribute_string("stroke", ""), "")
                    << scene << " " << box.name << ": a " << shape->name() << " outlined like a button";
        }
    }
}

// Where a layer's picture is drawn, left and right on the screen: a coin's
// picture may reach past its layer's box.
std::pair<double, double> plate_drawn_span(const std::string& scene, const PlateBox& box) {
    const auto recipes = test_support::recipes_by_texture();
    const auto recipe = recipes.find(texture_of(scene, box.name));
    if (recipe == recipes.end() || recipe->second->children().empty()) return {box.x, box.x + box.w};
    const double scale = box.w / recipe->second->attribute_int("width", 1);
    double left = 1e9, right = -1e9;
    for (const auto& shape : recipe->second->children()) {
        const PlateArea area = area_of_shape(*shape);
        left = std::min(left, area.left);
        right = std::max(right, area.right);
    }
    return {box.x + left * scale, box.x + right * scale};
}

// A price right-aligned against its coin reads as one figure with it ("80"
// and a coin touching): the coin as drawn keeps a gap from the price's box
// and a margin inside its tag's outline.
TEST(DialogPlates, APriceStandsApartFromItsCoinInsideItsTag) {
    const struct {
        const char* tag;
        const char* price;
        const char* coin;
    } prices[] = {{"price_tag", "price", "price_gold_sign"},
                  {"price_tag", "price", "price_silver_sign"},
                  {"price_more_tag", "price_more", "price_more_sign"}};
    constexpr double kGap = 3.0, kMargin = 4.0;
    for (const char* scene : {"available_building_dialog", "build_resources_dialog"}) {
        const auto boxes = boxes_of_scene(scene);
        for (const auto& entry : prices) {
            SCOPED_TRACE(std::string(scene) + " " + entry.coin);
            const PlateBox* tag = find_box(boxes, entry.tag);
            const PlateBox* price = find_box(boxes, entry.price);
            const PlateBox* coin = find_box(boxes, entry.coin);
            ASSERT_TRUE(tag && price && coin);
            const auto [coin_left, coin_right] = plate_drawn_span(scene, *coin);
            // The tag's outline: its first shape's right edge, less half the line.
            const auto recipes = test_support::recipes_by_texture();
            const auto recipe = recipes.find(texture_of(scene, entry.tag));
            ASSERT_NE(recipe, recipes.end());
            const auto& outline = *recipe->second->children().front();
            const double inner_right = tag->x + (area_of_shape(outline).right - outline.attribute_float("line", 0.0f) / 2.0) *
                                                        tag->w / recipe->second->attribute_int("width", 1);
            EXPECT_GE(coin_left - (price->x + price->w), kGap);
            EXPECT_GE(inner_right - coin_right, kMargin);
            EXPECT_GE(price->x, tag->x);
        }
    }
}

// Where a recipe draws, strokes included, in its picture's pixels, with the
// pictures it places at their place and size.
PlateArea plate_drawn_area(const std::map<std::string, std::shared_ptr<xml_parser::XMLNode>>& recipes,
                     const std::string& texture) {
    PlateArea drawn{1e9, 1e9, -1e9, -1e9};
    const auto recipe = recipes.find(texture);
    if (recipe == recipes.end()) return drawn;
    for (const auto& shape : recipe->second->children()) {
        PlateArea part = area_of_shape(*shape);
        if (shape->name() == "picture") {
            const std::string inner = shape->attribute_string("texture", "");
            const auto inner_recipe = recipes.find(inner);
            if (inner_recipe == recipes.end()) continue;
            const PlateArea area = plate_drawn_area(recipes, inner);
            const double sx = shape->attribute_float("w", 0.0f) / inner_recipe->second->attribute_int("width", 1);
            const double sy = shape->attribute_float("h", 0.0f) / inner_recipe->second->attribute_int("height", 1);
            part = {part.left + area.left * sx, part.top + area.top * sy, part.left + area.right * sx,
                    part.top + area.bottom * sy};
        } else {
            if (shape->name() == "hexagon") {
                // Pointed left and right: flat top and bottom.
                const double half = shape->attribute_float("r", 0.0f) * std::sqrt(3.0) / 2.0;
                part.top = shape->attribute_float("cy", 0.0f) - half;
                part.bottom = shape->attribute_float("cy", 0.0f) + half;
            }
            if (!shape->attribute_string("stroke", "").empty()) {
                const double half_line = shape->attribute_float("line", 0.0f) / 2.0;
                part = {part.left - half_line, part.top - half_line, part.right + half_line, part.bottom + half_line};
            }
        }
        drawn = {std::min(drawn.left, part.left), std::min(drawn.top, part.top), std::max(drawn.right, part.right),
                 std::max(drawn.bottom, part.bottom)};
    }
    return drawn;
}

// A won level's amounts are drawn right-aligned against their coins, so one
// gap holds for any amount: the coin as drawn stands clear of the amount's
// box, and the widest amount a level can pay (four digits: the largest
// reward and the coins picked up on its board) fits the box in its font; the
// quest's result as well.
TEST(DialogPlates, AWonLevelsAmountsStandApartFromTheirCoins) {
    file_system_pc::PCZipFileSystem archive{system_tools::from_utf8(KX_BIN_DIR) + L"/data"};
    const auto stream = archive.open_input_stream(L"pc/common/fonts/Lithos Pro_50_regular_num.ttfd");
    ASSERT_TRUE(stream) << "the amounts' font is not shipped";
    render_system::TrueTypeFont font;
    resource_manager::BinaryReader reader(*stream);
    font.read_binary(reader);
    ASSERT_TRUE(font.readable());
    float widest = 0.0f;
    for (wchar_t digit = L'0'; digit <= L'9'; ++digit) widest = std::max(widest, font.text_width(std::wstring(4, digit)));

    constexpr double kGap = 12.0;
    const std::string scene = "result_level_campaign";
    const auto recipes = test_support::recipes_by_texture();
    const auto boxes = boxes_of_scene(scene);
    for (const auto& [plate_name, suffix] : {std::make_pair("res_0", "_0"), std::make_pair("res_1", "_1")}) {
        const PlateBox* plate = find_box(boxes, plate_name);
        const auto recipe = recipes.find(texture_of(scene, plate_name));
        ASSERT_TRUE(plate && recipe != recipes.end()) << plate_name;
        const double scale = plate->w / recipe->second->attribute_int("width", 1);
        for (const char* metal : {"gold", "silver"}) {
            SCOPED_TRACE(std::string(plate_name) + " " + metal);
            const PlateBox* amount = find_box(boxes, metal + std::string(suffix));
            ASSERT_TRUE(amount);
            const std::string coin_texture = "cells/coin_" + std::string(metal) + ".png";
            const auto coin = std::find_if(recipe->second->children().begin(), recipe->second->children().end(),
                                           [&coin_texture](const std::shared_ptr<xml_parser::XMLNode>& shape) {
                                               return shape->attribute_string("texture", "") == coin_texture;
                                           });
            ASSERT_NE(coin, recipe->second->children().end()) << "the plate shows no " << metal << " coin";
            const auto coin_recipe = recipes.find(coin_texture);
            ASSERT_NE(coin_recipe, recipes.end());
            const double coin_scale = (*coin)->attribute_float("w", 0.0f) / coin_recipe->second->attribute_int("width", 1);
            const double coin_left =
                plate->x + scale * ((*coin)->attribute_float("x", 0.0f) + coin_scale * plate_drawn_area(recipes, coin_texture).left);
            EXPECT_GE(coin_left - (amount->x + amount->w), kGap)
                << "the amount ends " << coin_left - (amount->x + amount->w) << " px before its coin";
            EXPECT_LE(widest, amount->w) << "four digits (" << widest << " px) overflow the amount's box";
        }
    }
    // The quest's result keeps the same gap, its coins layers of their own.
    const std::string quest = "result_level_quest";
    const auto quest_boxes = boxes_of_scene(quest);
    for (const std::string metal : {"gold", "silver"}) {
        SCOPED_TRACE(quest + " " + metal);
        const PlateBox* amount = find_box(quest_boxes, metal);
        const PlateBox* coin = find_box(quest_boxes, metal + "_icon");
        ASSERT_TRUE(amount && coin);
        const std::string coin_texture = texture_of(quest, metal + "_icon");
        const auto coin_recipe = recipes.find(coin_texture);
        ASSERT_NE(coin_recipe, recipes.end());
        const double coin_left =
            coin->x + coin->w / coin_recipe->second->attribute_int("width", 1) * plate_drawn_area(recipes, coin_texture).left;
        EXPECT_GE(coin_left - (amount->x + amount->w), kGap)
            << "the amount ends " << coin_left - (amount->x + amount->w) << " px before its coin";
        EXPECT_LE(widest, amount->w) << "four digits (" << widest << " px) overflow the amount's box";
    }
}

// A goal's icon up against its plate's rounded border reads as cut by it: the
// icon as drawn keeps a margin inside the plate's outline, and stays clear of
// the count to its left (its box ends 56 px in).
TEST(DialogPlates, EveryGoalsIconStandsInsideItsPlate) {
    constexpr double kMargin = 4.0, kRightMargin = 6.0, kCountEnd = 56.0;
    const auto recipes = test_support::recipes_by_texture();
    const auto frame_recipe = recipes.find(texture_of("goal_frame", "frame"));
    ASSERT_NE(frame_recipe, recipes.end());
    const auto& outline = *frame_recipe->second->children().front();
    const PlateArea rim = area_of_shape(outline);
    const double line = outline.attribute_float("line", 0.0f) / 2.0;
    const PlateArea inside{rim.left + line, rim.top + line, rim.right - line, rim.bottom - line};

    const auto root = test_support::read_source(test_support::data_sources() / "scenes" / "goal_icons.xml");
    ASSERT_TRUE(root && !root->children().empty());
    for (const auto& icon : root->children()) {
        const std::string texture = icon->attribute_string("texture", "");
        SCOPED_TRACE(icon->attribute_string("name", "") + " " + texture);
        const auto recipe = recipes.find(texture);
        ASSERT_NE(recipe, recipes.end());
        const PlateArea area = plate_drawn_area(recipes, texture);
        // The layer shows the picture's top-left sw x sh (its own size unless
        // given) at its own size.
        const int32_t w = icon->attribute_int("w", 0), h = icon->attribute_int("h", 0);
        const double sx = static_cast<double>(w) / std::max(1, icon->attribute_int("sw", w));
        const double sy = static_cast<double>(h) / std::max(1, icon->attribute_int("sh", h));
        const double x = icon->attribute_float("x", 0.0f), y = icon->attribute_float("y", 0.0f);
        const PlateArea drawn{x + area.left * sx, y + area.top * sy, x + area.right * sx, y + area.bottom * sy};
        EXPECT_GE(drawn.top - inside.top, kMargin) << "from the plate's top";
        EXPECT_GE(inside.bottom - drawn.bottom, kMargin) << "from the plate's foot";
        EXPECT_GE(inside.right - drawn.right, kRightMargin) << "from the plate's right border";
        EXPECT_GE(drawn.left - kCountEnd, kMargin) << "from the count";
    }
}

// The plate drawn under a speaker's name: the smallest rectangle of a picture
// (a layer of its own, or the page's picture) holding the "name" layer's box,
// as size, corner and outline on the screen; its colour follows its page.
// The margins are those between the plate's edges and the box, in which the
// name starts at the left and stands centred from top to bottom.
struct NamePlate {
    std::string look = "none";
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
};

NamePlate name_plate_of(const std::string& scene) {
    const auto boxes = boxes_of_scene(scene);
    const PlateBox* name = find_box(boxes, "name");
    if (!name) return {"no name"};
    const auto recipes = test_support::recipes_by_texture();
    double smallest = 1e18;
    NamePlate plate;
    for (const PlateBox& holder : boxes) {
        const auto recipe = recipes.find(texture_of(scene, holder.name));
        if (holder.name == "name" || recipe == recipes.end()) continue;
        const double sx = holder.w / recipe->second->attribute_int("width", 1);
        const double sy = holder.h / recipe->second->attribute_int("height", 1);
        for (const auto& shape : recipe->second->children()) {
            if (shape->name() != "rect") continue;
            const PlateArea a = area_of_shape(*shape);
            const double left = holder.x + a.left * sx, top = holder.y + a.top * sy;
            const double right = holder.x + a.right * sx, bottom = holder.y + a.bottom * sy;
            if (left > name->x || top > name->y || right < name->x + name->w || bottom < name->y + name->h) continue;
            if ((right - left) * (bottom - top) >= smallest) continue;
            smallest = (right - left) * (bottom - top);
            std::ostringstream look;
            look << right - left << " x " << bottom - top << ", corner " << shape->attribute_string("radius", "0")
                 << ", outline " << shape->attribute_string("stroke", "none") << " " << shape->attribute_string("line", "");
            plate = {look.str(), name->x - left, name->y - top, right - (name->x + name->w),
                     bottom - (name->y + name->h)};
        }
    }
    return plate;
}

// A name that starts at the plate's very edge reads as cut off; one that fills
// the plate's height as pressed into it. The plate starts where the portrait does.
TEST(DialogPlates, EverySpeakersNameStandsOnOnePlateWithRoomAroundIt) {
    const char* pages[] = {"scenario_panel",   "scenario_panel_short", "scenario_panel_side", "tutorial_panel",
                           "tutorial_panel_side", "tutorial_panel_side_short", "tutorial_panel_small",
                           "tutorial_panel_narrow", "tutorial_panel_short", "minigame_dialog",
                           "architect_dialog", "available_building_dialog", "build_resources_dialog"};
    constexpr double kSideMargin = 8.0, kEndMargin = 3.0;
    const NamePlate first = name_plate_of(pages[0]);
    EXPECT_EQ(first.look.rfind("no", 0), std::string::npos) << pages[0] << ": " << first.look;
    for (const char* page : pages) {
        const NamePlate plate = name_plate_of(page);
        EXPECT_EQ(plate.look, first.look) << page;
        EXPECT_GE(std::min(plate.left, plate.right), kSideMargin)
            << page << ": the name stands " << plate.left << " px from the plate's left edge, " << plate.right
            << " px from its right";
        EXPECT_LE(std::abs(plate.left - plate.right), 1.0) << page << ": the name stands off the plate's middle";
        EXPECT_GE(std::min(plate.top, plate.bottom), kEndMargin)
            << page << ": " << plate.top << " px above the name's line, " << plate.bottom << " px below";
        EXPECT_LE(std::abs(plate.top - plate.bottom), 1.0) << page << ": the name's line stands off the plate's middle";
        // The plate hangs from the portrait above it: one starting to its left reads as slipped.
        const auto boxes = boxes_of_scene(page);
        const PlateBox* face = find_box(boxes, "face");
        const PlateBox* name = find_box(boxes, "name");
        ASSERT_TRUE(face && name) << page;
        EXPECT_LE(std::abs(name->x - plate.left - face->x), 2.0)
            << page << ": the name plate starts at " << name->x - plate.left << ", the portrait at " << face->x;
    }
}

// A page's words stand between the portrait and the right border: lines run up
// to the border with room to spare beside the portrait read as pushed aside.
TEST(DialogPlates, EveryPagesWordsStandMidwayBetweenPortraitAndBorder) {
    for (const char* page : {"scenario_panel", "scenario_panel_short", "tutorial_panel", "tutorial_panel_small"}) {
        const auto boxes = boxes_of_scene(page);
        const PlateBox* frame = find_box(boxes, "frame");
        const PlateBox* face = find_box(boxes, "face");
        const PlateBox* base = find_box(boxes, "base");
        ASSERT_TRUE(frame && face && base) << page;
        const double left = base->x - (face->x + face->w), right = frame->x + frame->w - (base->x + base->w);
        EXPECT_LE(std::abs(left - right), 6.0) << page << ": " << left << " px beside the portrait, " << right
                                               << " px to the border";
    }
}

// A name plate pressed against its page's border reads as squeezed in; every
// page keeps the one margin round it that its buttons keep from the foot, and
// a page set on a screen stands inside it with room to spare.
TEST(DialogPlates, EveryCharacterPageKeepsItsNamePlateAndItselfClearOfTheEdges) {
    constexpr double kPlateMargin = 10.0, kScreenMargin = 6.0;
    std::map<std::string, PlateBox> frames;
    for (const char* page : {"scenario_panel", "scenario_panel_short", "scenario_panel_side", "tutorial_panel",
                             "tutorial_panel_side", "tutorial_panel_side_short", "tutorial_panel_small",
                             "tutorial_panel_narrow", "tutorial_panel_short", "minigame_dialog", "architect_dialog",
                             "available_building_dialog", "build_resources_dialog"}) {
        auto boxes = boxes_of_scene(page);
        std::string texture;
        add_common_frame(boxes, "frame", texture);
        const PlateBox* frame = find_box(boxes, "frame");
        const PlateBox* name = find_box(boxes, "name");
        ASSERT_TRUE(frame && name) << page;
        frames[page] = *frame;
        const NamePlate plate = name_plate_of(page);
        const double left = name->x - plate.left, bottom = name->y + name->h + plate.bottom;
        EXPECT_GE(left - frame->x, kPlateMargin) << page << ": the name plate stands " << left - frame->x
                                                 << " px from the page's left edge";
        EXPECT_GE(frame->y + frame->h - bottom, kPlateMargin)
            << page << ": the name plate stands " << frame->y + frame->h - bottom << " px above the page's foot";
    }
    const auto scenario = test_support::read_source(test_support::data_sources() / "xml" / "common" / "scenario.xml");
    ASSERT_TRUE(scenario);
    int pages = 0;
    const std::function<void(const xml_parser::XMLNode&)> visit = [&](const xml_parser::XMLNode& node) {
        for (const auto& child : node.children()) visit(*child);
        if (node.name() != "show_dialog") return;
        ++pages;
        const std::string panel = node.attribute_string(
                "panel", node.attribute_bool("tutorial", false) ? "tutorial_panel" : "scenario_panel");
        const auto found = frames.find(panel);
        ASSERT_NE(found, frames.end()) << panel;
        const PlateBox& frame = found->second;
        const double left = frame.x + node.attribute_float("x", 0.0f), top = frame.y + node.attribute_float("y", 0.0f);
        const double margin = std::min({left, top, 1024.0 - (left + frame.w), 768.0 - (top + frame.h)});
        EXPECT_GE(margin, kScreenMargin) << panel << " of " << node.attribute_string("face", "")
                                         << " at " << left << ", " << top << ": " << margin
                                         << " px from the screen's edge";
    };
    visit(*scenario);
    EXPECT_GT(pages, 0);
}

// Tutorial pages of one kind read alike: on every one the word "Tutorial"
// heads the text column, at its left, just above the page's title, wherever
// the panel's shape puts that column.
TEST(DialogPlates, EveryTutorialPageHeadsItsTextWithTheWordTutorial) {
    const auto recipes = test_support::recipes_by_texture();
    for (const char* page : {"tutorial_panel", "tutorial_panel_side", "tutorial_panel_side_short", "tutorial_panel_small",
                             "tutorial_panel_narrow", "tutorial_panel_short"}) {
        const auto boxes = boxes_of_scene(page);
        const PlateBox* frame = find_box(boxes, "frame");
        const PlateBox* base = find_box(boxes, "base");
        ASSERT_TRUE(frame && base) << page;
        const auto recipe = recipes.find(texture_of(page, "frame"));
        ASSERT_NE(recipe, recipes.end()) << page;
        int words = 0;
        for (const auto& shape : recipe->second->children()) {
            if (shape->name() != "text" || shape->attribute_string("text", "") != "Tutorial") continue;
            ++words;
            const double left = frame->x + shape->attribute_float("x", 0.0f);
            const double bottom = frame->y + shape->attribute_float("y", 0.0f) + shape->attribute_float("h", 0.0f);
            EXPECT_GE(left, base->x) << page << ": \"Tutorial\" starts left of the text column";
            EXPECT_LE(left - base->x, 8.0) << page << ": \"Tutorial\" stands " << left - base->x
                                           << " px in from the text column's left";
            EXPECT_GE(base->y - bottom, 0.0) << page << ": \"Tutorial\" runs into the text";
            EXPECT_LE(base->y - bottom, 6.0) << page << ": \"Tutorial\" stands " << base->y - bottom
                                             << " px above the text column, not heading it";
        }
        EXPECT_EQ(words, 1) << page;
    }
}

// The Players list's first row is always the current player's; a list whose
// rows all look alike leaves a player guessing who plays now. The mark is a
// layer of its own, so that it can leave with the last player.
TEST(DialogPlates, ThePlayersListMarksTheCurrentPlayersRow) {
    const auto boxes = boxes_of_scene("profiles");
    const PlateBox* mark = find_box(boxes, "current");
    ASSERT_TRUE(mark) << "nothing drawn round the current player's row shows it is the current one";
    const auto recipes = test_support::recipes_by_texture();
    const auto recipe = recipes.find(texture_of("profiles", "current"));
    ASSERT_NE(recipe, recipes.end());
    // Where the rows stand on the screen, 50 px apart from the first.
    const double row_x = 211.0, first_row_y = 279.0, row_w = 600.0, row_h = 37.0;
    const auto rings = [&recipe, mark, row_x, row_w, row_h](double row_y) {
        int count = 0;
        for (const auto& shape : recipe->second->children()) {
            PlateArea a = area_of_shape(*shape);
            a.left += mark->x, a.right += mark->x, a.top += mark->y, a.bottom += mark->y;
            if (shape->name() == "rect" && a.left < row_x - 2.0 && a.right > row_x + row_w + 2.0 &&
                a.top < row_y - 2.0 && a.bottom > row_y + row_h + 2.0 && a.bottom - a.top < 2.0 * row_h)
                ++count;
        }
        return count;
    };
    EXPECT_GE(rings(first_row_y), 1) << "nothing drawn round the current player's row shows it is the current one";
    EXPECT_EQ(rings(first_row_y + 50.0), 0) << "the second row is marked as the first is";
}

// A button's look is its size on the screen and its body's colours; buttons
// that look alike do one kind of thing (answers, a screen's foot, leaving a
// screen), and a word smaller on one of them reads as a lesser button.
TEST(DialogPlates, ButtonsOfOneLookCarryTheirWordsInOneSize) {
    const auto recipes = test_support::recipes_by_texture();
    std::map<std::string, std::map<std::string, std::set<std::string>>> sizes_by_look;
    for (const auto& file : std::filesystem::directory_iterator(test_support::data_sources() / "scenes")) {
        const auto root = test_support::read_source(file.path());
        if (!root) continue;
        for (const auto& item : root->children()) {
            const std::string name = item->attribute_string("name", "");
            if (name.size() < 3 || name.compare(name.size() - 3, 3, " -n") != 0) continue;
            const auto recipe = recipes.find(item->attribute_string("texture", ""));
            if (recipe == recipes.end() || recipe->second->children().empty()) continue;
            const auto& body = *recipe->second->children().front();
            if (body.name() != "rect") continue;
            const std::string look = item->attribute_string("w", "") + " x " + item->attribute_string("h", "") + " " +
                                     body.attribute_string("fill", "") + body.attribute_string("fill2", "") + " " +
                                     body.attribute_string("stroke", "");
            for (const auto& shape : recipe->second->children())
                if (shape->name() == "text")
                    sizes_by_look[look][shape->attribute_string("size", "")].insert(
                            file.path().stem().string() + " " + recipe->first);
        }
    }
    for (const auto& [look, sizes] : sizes_by_look) {
        if (sizes.size() < 2) continue;
        std::string where;
        for (const auto& [size, buttons] : sizes) where += "\n  " + size + " px: " + *buttons.begin();
        ADD_FAILURE() << "buttons of the look " << look << " carry words of " << sizes.size() << " sizes" << where;
    }
}

} // namespace
} // namespace cells_game
} // namespace kx
