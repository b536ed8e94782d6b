// Coins and bonuses show what they are by their picture (a gold coin with a
// star, a silver one with a diamond, a brush for paint): a letter or a word
// printed on a disc stands in for a picture and spills out of it when small.
#include "support/art_sources.h"
#include "support/purse_amount.h"

#include "kx/file_system_pc/PCZipFileSystem.h"
#include "kx/render_system/TrueTypeFont.h"
#include "kx/resource_manager/BinaryReader.h"
#include "kx/system_tools/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace kx {
namespace cells_game {
namespace {

using test_support::read_source;
using test_support::recipes_by_texture;

TEST(MoneyPictures, CoinsAndBonusIconsInTheScenesHoldNoLettersOrWords) {
    // The layers the game shows a coin or a bonus kind in, by the kind's name.
    const std::set<std::string> money = {"gold",           "silver",         "gold_icon",         "silver_icon",
                                         "gold_sign",      "silver_sign",    "coin",              "paint",
                                         "change_two",     "big_explosion",  "missile_explosion", "destroy_stones",
                                         "destroy_locks",  "hat"};
    const auto recipes = recipes_by_texture();
    size_t checked = 0;
    for (const auto& file :
         std::filesystem::directory_iterator(test_support::data_sources() / "scenes")) {
        const auto scene = read_source(file.path());
        if (!scene) continue;
        for (const auto& item : scene->children()) {
            if (!money.count(item->attribute_string("name", ""))) continue;
            const std::string texture = item->attribute_string("texture", "");
            const auto recipe = recipes.find(texture);
            if (recipe == recipes.end()) continue;
            ++checked;
            for (const auto& shape : recipe->second->children()) {
                EXPECT_NE(shape->name(), "text") << file.path().filename().string() << ": " << texture << " prints \""
                                                 << shape->attribute_string("text", "") << "\"";
            }
        }
    }
    EXPECT_GT(checked, 20u) << "the coins and bonus icons of the scenes were not found";
}

// A coin is drawn one way on every screen: every picture that shows one
// places the one gold or silver coin, and no recipe paints a coin of its own
// (a plain disc or a ring reads as another money on the next screen).
TEST(MoneyPictures, EveryCoinIsThePictureOfTheOneCoin) {
    const std::set<std::string> the_coins = {"cells/coin_gold.png", "cells/coin_silver.png"};
    // Pictures named after a metal that show no coin: bubbles, sparks, plates, captions.
    const std::set<std::string> no_coin = {"city_dialogs/hint_gold.png",   "city_dialogs/hint_silver.png",
                                           "city_screen/spark_gold.png",   "city_screen/glow_gold.png",
                                           "quest/caption_coins.png",
                                           "hints/more_silver.png"};
    const std::regex money_name("coin|gold|silver|money|treasure");
    const auto recipes = recipes_by_texture();
    std::set<std::string> coin_faces;
    for (const auto& coin : the_coins) {
        const auto recipe = recipes.find(coin);
        ASSERT_NE(recipe, recipes.end()) << coin << " has no recipe";
        for (const auto& shape : recipe->second->children()) {
            if (shape->name() == "circle") coin_faces.insert(shape->attribute_string("fill", ""));
        }
    }
    size_t coins = 0;
    for (const auto& [name, recipe] : recipes) {
        if (the_coins.count(name)) continue;
        bool places_the_coin = false;
        for (const auto& shape : recipe->children()) {
            if (shape->name() == "picture" && the_coins.count(shape->attribute_string("texture", "")))
                places_the_coin = true;
            if (shape->name() == "circle") {
                EXPECT_FALSE(coin_faces.count(shape->attribute_string("fill", "")))
                    << name << " paints a coin of its own";
            }
        }
        coins += places_the_coin;
        if (no_coin.count(name) || !std::regex_search(name, money_name)) continue;
        EXPECT_TRUE(places_the_coin) << name << " shows money without the one coin";
        for (const auto& shape : recipe->children()) {
            EXPECT_NE(shape->name(), "circle") << name << " draws a disc beside or in place of the one coin";
        }
    }
    EXPECT_GT(coins, 20u) << "the pictures that show a coin were not found";
}

// Every counter of the hero's purses, on the plate it is read on.
struct MoneyPurse {
    const char* scene;
    const char* plate;
    const char* number;
    const char* texture;
};
const MoneyPurse kMoneyPurses[] = {
    {"city_stats", "gold_bar", "gold", "purse/gold.png"},
    {"city_stats", "silver_bar", "silver", "purse/silver.png"},
    {"level", "gold_plate", "gold", "purse/gold.png"},
    {"level", "silver_plate", "silver", "purse/silver.png"},
    {"quest_level", "gold_plate", "gold", "purse/gold.png"},
    {"quest_level", "silver_plate", "silver", "purse/silver.png"},
    {"base_shop", "silver_back", "silver", "purse/silver.png"},
};

// The layers of a purse's plate and of its number in the purse's scene.
std::pair<std::shared_ptr<xml_parser::XMLNode>, std::shared_ptr<xml_parser::XMLNode>> money_purse_layers(
    const MoneyPurse& purse) {
    const auto scene = read_source(test_support::data_sources() / "scenes" / (std::string(purse.scene) + ".xml"));
    std::shared_ptr<xml_parser::XMLNode> plate, number;
    if (!scene) return {plate, number};
    for (const auto& item : scene->children()) {
        const std::string name = item->attribute_string("name", "");
        if (name == purse.plate) plate = item;
        if (name == purse.number) number = item;
    }
    return {plate, number};
}

std::shared_ptr<xml_parser::XMLNode> money_first_shape(const xml_parser::XMLNode& recipe, const std::string& kind) {
    for (const auto& shape : recipe.children())
        if (shape->name() == kind) return shape;
    return nullptr;
}

// A recipe's polygon as its points around their middle, scaled to a width of
// one: the same emblem drawn at another size or place compares equal.
std::vector<std::pair<double, double>> emblem_shape(const xml_parser::XMLNode& polygon) {
    std::vector<std::pair<double, double>> points;
    std::istringstream text(polygon.attribute_string("points", ""));
    for (std::string point; text >> point;) {
        const size_t comma = point.find(',');
        points.emplace_back(std::stod(point.substr(0, comma)), std::stod(point.substr(comma + 1)));
    }
    const auto area = test_support::area_of_shape(polygon);
    const double width = std::max(area.right - area.left, 1e-6);
    for (auto& [x, y] : points) {
        x = (x - (area.left + area.right) / 2.0) / width;
        y = (y - (area.top + area.bottom) / 2.0) / width;
    }
    return points;
}

// On the board the gold coin lies among the yellow cells: a yellow disc
// bearing the yellow cell's star read as one more yellow cell. The coin's
// face is a gold of its own, set apart from the cell's yellow, and no emblem
// on it is the cell's symbol.
TEST(MoneyPictures, TheGoldCoinIsNoYellowCell) {
    const auto recipes = recipes_by_texture();
    const auto coin = recipes.find("cells/coin_gold.png");
    const auto cell = recipes.find("cells/cell_yellow.png");
    ASSERT_TRUE(coin != recipes.end() && cell != recipes.end());
    const auto face = money_first_shape(*coin->second, "circle");
    const auto ground = money_first_shape(*cell->second, "hexagon");
    const auto symbol = money_first_shape(*cell->second, "polygon");
    ASSERT_TRUE(face && ground && symbol);
    const auto channel = [](const std::string& colour, int k) { return std::stoi(colour.substr(1 + 2 * k, 2), nullptr, 16); };
    int apart = 0;
    for (int k = 0; k < 3; ++k)
        apart = std::max(apart, std::abs(channel(face->attribute_string("fill", "#000000"), k) -
                                         channel(ground->attribute_string("fill", "#000000"), k)));
    EXPECT_GE(apart, 40) << "the coin's face " << face->attribute_string("fill", "") << " is the yellow cell's "
                         << ground->attribute_string("fill", "");
    const auto cells_symbol = emblem_shape(*symbol);
    for (const auto& shape : coin->second->children()) {
        if (shape->name() != "polygon") continue;
        const auto emblem = emblem_shape(*shape);
        bool same = emblem.size() == cells_symbol.size();
        for (size_t i = 0; same && i < emblem.size(); ++i)
            same = std::abs(emblem[i].first - cells_symbol[i].first) < 0.05 &&
                   std::abs(emblem[i].second - cells_symbol[i].second) < 0.05;
        EXPECT_FALSE(same) << "the coin bears the yellow cell's symbol";
    }
}


// The hero's purses read the same wherever they are counted: each counter is
// the one purse plate of its metal, drawn at its own size, with the number's
// box in one place on it, so a player never meets a second look for the same
// gold.
TEST(MoneyPictures, EveryPurseCounterStandsOnTheOnePlateInOnePlace) {
    const auto recipes = recipes_by_texture();
    // Where the number's box lies on the plate, as x, y, width, height.
    std::vector<int> first_box;
    for (const auto& counter : kMoneyPurses) {
        SCOPED_TRACE(std::string(counter.scene) + ": " + counter.number);
        const auto [plate, number] = money_purse_layers(counter);
        ASSERT_TRUE(plate && number);
        EXPECT_EQ(plate->attribute_string("texture", ""), counter.texture);
        const auto recipe = recipes.find(counter.texture);
        ASSERT_NE(recipe, recipes.end());
        EXPECT_EQ(plate->attribute_int("w", 0), recipe->second->attribute_int("width", -1)) << "the plate is stretched";
        // The number's layer loses its picture; one of its own would show only until then.
        EXPECT_EQ(number->attribute_string("texture", ""), "");
        const std::vector<int> box = {number->attribute_int("x", 0) - plate->attribute_int("x", 0),
                                      number->attribute_int("y", 0) - plate->attribute_int("y", 0),
                                      number->attribute_int("w", 0), number->attribute_int("h", 0)};
        if (first_box.empty()) first_box = box;
        EXPECT_EQ(box, first_box);
    }
}

// The longest count a purse shows (six digits), in the font and size it is
// drawn in and centred in its box, stands clear of the coin and of the plate's
// rim by a margin a reader sees, on every screen with a purse.
TEST(MoneyPictures, EveryPurseHoldsSixDigitsClearOfItsCoinAndItsRim) {
    const float longest = test_support::widest_purse_amount();
    ASSERT_GT(longest, 0.0f) << "the purse's font is not shipped";

    constexpr float kMargin = 12.0f;
    const auto recipes = recipes_by_texture();
    for (const auto& counter : kMoneyPurses) {
        SCOPED_TRACE(std::string(counter.scene) + ": " + counter.number);
        const auto [plate, number] = money_purse_layers(counter);
        ASSERT_TRUE(plate && number);
        const auto recipe = recipes.find(plate->attribute_string("texture", ""));
        ASSERT_NE(recipe, recipes.end());
        const auto rim = money_first_shape(*recipe->second, "rect");
        const auto coin = money_first_shape(*recipe->second, "picture");
        ASSERT_TRUE(rim && coin);
        const auto coin_recipe = recipes.find(coin->attribute_string("texture", ""));
        ASSERT_NE(coin_recipe, recipes.end());
        const auto disc = money_first_shape(*coin_recipe->second, "circle");
        ASSERT_TRUE(disc);
        // The layer shows its picture at the layer's size.
        const float x = plate->attribute_float("x", 0);
        const float scale = plate->attribute_float("w", 0) / recipe->second->attribute_float("width", 1);
        const float coin_scale = coin->attribute_float("w", 0) / coin_recipe->second->attribute_float("width", 1);
        const float coin_right =
            x + scale * (coin->attribute_float("x", 0) +
                         coin_scale * (disc->attribute_float("cx", 0) + disc->attribute_float("r", 0) +
                                       disc->attribute_float("line", 0) * 0.5f));
        const float rim_inside = x + scale * (rim->attribute_float("x", 0) + rim->attribute_float("w", 0) -
                                              rim->attribute_float("line", 0) * 0.5f);
        const float start =
            number->attribute_float("x", 0) + (number->attribute_float("w", 0) - longest) * 0.5f;
        EXPECT_GE(start - coin_right, kMargin) << "six digits (" << longest << " px) start " << start - coin_right
                                               << " px after the coin";
        EXPECT_GE(rim_inside - (start + longest), kMargin)
            << "six digits (" << longest << " px) end " << rim_inside - (start + longest) << " px before the rim";
    }
}

} // namespace
} // namespace cells_game
} // namespace kx
