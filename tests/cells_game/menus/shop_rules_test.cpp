/*
 * Checks the shop's rules without a screen. The fixture joins a hero built from a small catalogue,
 * the rules under test and a recorder that writes each request to the screen into one log string,
 * so a test compares the order of effects as well as the purse and the worn list. Taking the log
 * also empties it, which is how the tests separate one step from the next. The plain tests at the
 * end cover the free functions for layout, prices, bonus texts, sparkles and masks.
 */
#include "cells_game/player/Hero.h"
#include "cells_game/player/WearItem.h"
#include "cells_game/menus/shop_rules.h"
#include "kx/system_tools/random.h"
#include "kx/xml_parser/XMLFile.h"
#include "kx/xml_parser/xml_syntax.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>

namespace kx {
namespace cells_game {
namespace {

// Used both as the largest purse and as the value at which an oversized bonus count stops.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// "coat" conflicts with the free "jacket" (same group) and with "cloak" of
// another group; "hat" conflicts with nothing.
std::shared_ptr<Hero> shop_hero() {
    // Five wears cover the cases: the jacket has no price, the coat costs both coins, the cloak
    // only silver, the hat only gold, and the crown sits in a collection that is never unlocked.
    // The two conflict entries name the coat first, yet they have to work whichever of the pair is
    // worn.
    const char* text = "<root><male><wears>"
                       "<w name='jacket' group='coats' collection='chapter_1'/>"
                       "<w name='coat' gold='5' silver='150' group='coats' collection='shop'/>"
                       "<w name='cloak' gold='0' silver='40' group='capes' collection='shop'/>"
                       "<w name='hat' gold='3' silver='0' group='hats' collection='shop'/>"
                       "<w name='crown' gold='900' silver='900' group='hats' collection='chapter_9'/>"
                       "</wears><wears_conflicts>"
                       "<c name_0='coat' name_1='jacket'/><c name_0='coat' name_1='cloak'/>"
                       "</wears_conflicts></male></root>";
    auto hero = std::make_shared<Hero>(std::make_shared<xml_parser::XMLFile>(xml_parser::read_xml(text)), nullptr);
    // The description has to be loaded before a collection is unlocked or a wear put on, since
    // both work on what the catalogue defines.
    hero->load_description();
    hero->unlock_collection("shop");
    hero->dress_wear("jacket");
    return hero;
}

// Writes down what the rules ask of the screen.
struct Recorder : ShopRulesListener {
    std::ostringstream log;
    void fire_event(const std::string& name) override { log << "event " << name << ";"; }
    void play_item_state(const std::string& wear, WearState state) override {
        // Indexed by the number of the state, so the order of the names has to follow the enum. A
        // state numbered above 3 would read past the end.
        static const char* names[] = {"locked", "buy", "undress", "dress"};
        log << wear << ">" << names[static_cast<int>(state)] << ";";
    }
    void open_conflict_question(const std::shared_ptr<WearItem>& wear) override {
        log << "question " << wear->name << ";";
    }
    void open_buy_confirmation(const std::shared_ptr<WearItem>& wear) override { log << "offer " << wear->name << ";"; }
    void refresh_hero_figure() override { log << "figure;"; }
    void refresh_money() override { log << "money;"; }
};

struct ShopRulesTest : ::testing::Test {
    // The members are made in the order they are declared, and the rules need the hero and the
    // recorder, so they stay last.
    std::shared_ptr<Hero> hero = shop_hero();
    Recorder recorder;
    ShopRules rules{*hero, recorder};
    std::shared_ptr<WearItem> wear(const std::string& name) { return hero->find_wear(name); }
    // Returns what was written since the last call and clears the stream. Tests also call it just
    // to drop the lines of their preparation.
    std::string take_log() {
        std::string text = recorder.log.str();
        recorder.log.str("");
        return text;
    }
};

TEST_F(ShopRulesTest, MoneyTable) {
    struct Case {
        const char* what;
        int32_t gold, silver, price_gold, price_silver;
        int answer;
        bool affordable;
        const char* log; // click, then answer
        int32_t gold_after, silver_after;
        bool bought, worn;
        float alpha;
    };
    // An answer of 1 buys and puts on, 0 only buys, and -1 leaves the purse alone but still
    // refreshes the money. The shade looks at silver alone: one gold short cannot be bought and
    // yet keeps alpha 1, while one silver short gives 0.7. A negative price is refused even when
    // the purse would cover it.
    const Case cases[] = {
        {"exact money", 5, 150, 5, 150, 1, true,
         "event try_buy_wear_coat;offer coat;|event buy_wear_coat;jacket>undress;coat>dress;figure;money;", 0, 0, true,
         true, 1.0f},
        {"one gold short", 4, 150, 5, 150, 1, false, "|", 4, 150, false, false, 1.0f},
        {"one silver short", 5, 149, 5, 150, 1, false, "|", 5, 149, false, false, 0.7f},
        {"0/0 with empty purses", 0, 0, 0, 0, 0, true,
         "event try_buy_wear_coat;offer coat;|coat>undress;money;", 0, 0, true, false, 1.0f},
        {"both prices taken", 5, 150, 5, 150, 0, true, "event try_buy_wear_coat;offer coat;|coat>undress;money;", 0, 0,
         true, false, 1.0f},
        {"largest purse", kMax, kMax, kMax, kMax, 1, true,
         "event try_buy_wear_coat;offer coat;|event buy_wear_coat;jacket>undress;coat>dress;figure;money;", 0, 0, true,
         true, 1.0f},
        {"purse -5", -5, -5, 0, 0, 1, false, "|", -5, -5, false, false, 0.7f},
        {"negative price", 10, 10, -1, 0, 1, false, "|", 10, 10, false, false, 1.0f},
        {"cancel", 5, 150, 5, 150, -1, true, "event try_buy_wear_coat;offer coat;|money;", 5, 150, false, false, 1.0f},
    };
    for (const Case& c : cases) {
        // A new hero replaces the one that the fixture's rules were built on, so each row needs
        // rules of its own.
        hero = shop_hero();
        ShopRules case_rules(*hero, recorder);
        take_log();
        hero->gold = c.gold;
        hero->silver = c.silver;
        auto coat = wear("coat");
        coat->gold = c.price_gold;
        coat->silver = c.price_silver;
        EXPECT_EQ(is_affordable(*hero, *coat), c.affordable) << c.what;
        EXPECT_FLOAT_EQ(item_alpha(coat->silver, hero->silver, false), c.alpha) << c.what;
        case_rules.click(coat);
        // The bar parts the lines of the click from those of the answer. A bare bar therefore
        // means that the click asked the screen for nothing.
        std::string log = take_log() + "|";
        // An unaffordable wear opens no offer, so there is no answer to pass on.
        if (c.affordable) case_rules.on_buy_answer(coat, c.answer);
        log += take_log();
        EXPECT_EQ(log, c.log) << c.what;
        EXPECT_EQ(hero->gold, c.gold_after) << c.what;
        EXPECT_EQ(hero->silver, c.silver_after) << c.what;
        EXPECT_EQ(hero->is_wear_bought("coat"), c.bought) << c.what;
        EXPECT_EQ(hero->is_wear_dressed("coat"), c.worn) << c.what;
        // Worn goes before bought: after an answer of 1 the coat is both, and its state is worn.
        EXPECT_EQ(wear_state(*hero, *coat), c.worn ? WearState::worn : c.bought ? WearState::bought : WearState::for_sale)
            << c.what;
        // Being owned overrides the shade. After the exact purchase 0 silver is left against a
        // price of 150, which would give 0.7, but the bought coat has to stay at 1.
        EXPECT_FLOAT_EQ(item_alpha(c.price_silver, hero->silver, hero->is_wear_bought("coat")), c.bought ? 1.0f : c.alpha)
            << c.what;
    }
}

TEST_F(ShopRulesTest, AnAnswerAfterThePurseWasLoweredBuysNothing) {
    hero->gold = 5;
    hero->silver = 150;
    // The offer is made while the purse is exactly enough; the price has to be checked again when
    // the answer comes.
    rules.click(wear("coat"));
    for (int answer : {1, 0}) {
        // One silver short of 150. Both buying answers must then leave gold and silver alone, with
        // no part of the price taken.
        hero->silver = 149;
        take_log();
        rules.on_buy_answer(wear("coat"), answer);
        EXPECT_EQ(take_log(), "money;") << answer;
        EXPECT_FALSE(hero->is_wear_bought("coat"));
        EXPECT_EQ(hero->gold, 5);
        EXPECT_EQ(hero->silver, 149);
    }
}

TEST_F(ShopRulesTest, DressingTable) {
    // Worn: off.
    EXPECT_EQ(rules.click(wear("jacket")), WearClick::take_off);
    EXPECT_EQ(take_log(), "jacket>undress;figure;");
    EXPECT_FALSE(hero->is_wear_dressed("jacket"));
    // Bought, no worn conflict: on with the event.
    EXPECT_EQ(rules.click(wear("jacket")), WearClick::dress);
    EXPECT_EQ(take_log(), "event dress_wear_jacket;jacket>dress;figure;");
    // Enough for the cloak and the coat together, so money plays no part in the rest of the table.
    hero->gold = hero->silver = 1000;
    rules.click(wear("cloak"));
    rules.on_buy_answer(wear("cloak"), 0);
    // Dressed on the hero directly, which goes past the rules. The jacket and the cloak do not
    // conflict with each other, so both are worn, and both stand in the way of the coat.
    hero->dress_wear("cloak");
    take_log();
    // Bought coat over a worn conflict in another group: a question; no and
    // Escape keep both as they were, yes swaps without an event.
    rules.click(wear("coat"));
    rules.on_buy_answer(wear("coat"), 0);
    take_log();
    EXPECT_EQ(rules.click(wear("coat")), WearClick::ask_conflict);
    EXPECT_EQ(take_log(), "question coat;figure;");
    for (int answer : {0, -1}) {
        rules.on_conflict_answer(wear("coat"), answer);
        EXPECT_EQ(take_log(), "");
        EXPECT_TRUE(hero->is_wear_dressed("jacket") && hero->is_wear_dressed("cloak"));
        EXPECT_FALSE(hero->is_wear_dressed("coat"));
    }
    rules.on_conflict_answer(wear("coat"), 1);
    EXPECT_EQ(take_log(), "jacket>undress;cloak>undress;coat>dress;figure;");
    // One yes has to remove both conflicting wears, not just the first one found.
    EXPECT_EQ(hero->dressed_wears.size(), 1u);
    EXPECT_TRUE(hero->is_wear_dressed("coat"));
}

TEST_F(ShopRulesTest, BuyingOverAWornConflictTakesItOffWithoutAQuestion) {
    hero->gold = hero->silver = 1000;
    ASSERT_EQ(rules.click(wear("coat")), WearClick::offer);
    take_log();
    // Buying with yes swaps at once, where putting on a coat already owned would ask. The purchase
    // event comes before the change of clothes, and the money is refreshed last.
    rules.on_buy_answer(wear("coat"), 1);
    EXPECT_EQ(take_log(), "event buy_wear_coat;jacket>undress;coat>dress;figure;money;");
    EXPECT_FALSE(hero->is_wear_dressed("jacket"));
}

TEST_F(ShopRulesTest, AnUnboughtConflictOnlyLeavesTheWornListAndAnUnboughtWornWearIsOffered) {
    hero->gold = hero->silver = 1000;
    hero->dress_wear("cloak"); // worn, never bought
    EXPECT_EQ(wear_state(*hero, *wear("cloak")), WearState::worn);
    // Worn and bought are kept apart: the state says worn, but a click still offers the wear
    // because it was never paid for.
    EXPECT_EQ(decide_wear_click(*hero, *wear("cloak")), WearClick::offer);
    rules.put_on_wear(*wear("coat"));
    // The cloak leaves the worn list without a line in the log, since a wear that is not bought
    // has no undressed state to show. The jacket is owned, so it gets one.
    EXPECT_EQ(take_log(), "jacket>undress;coat>dress;");
    EXPECT_FALSE(hero->is_wear_dressed("cloak"));
    // The hat costs 3 gold and no silver, so an empty gold purse alone is enough to make the click
    // do nothing.
    hero->gold = 0;
    EXPECT_EQ(rules.click(wear("hat")), WearClick::nothing);
    rules.take_off_wear(*wear("coat")); // not bought: nothing
    EXPECT_EQ(take_log(), "");
    EXPECT_TRUE(hero->is_wear_dressed("coat"));
}

TEST(ShopRules, StatesPerWear) {
    auto hero = shop_hero();
    EXPECT_EQ(wear_state(*hero, *hero->find_wear("jacket")), WearState::worn);
    EXPECT_EQ(wear_state(*hero, *hero->find_wear("coat")), WearState::for_sale);
    // The crown's collection is not unlocked, and that decides before any price is looked at.
    EXPECT_EQ(wear_state(*hero, *hero->find_wear("crown")), WearState::locked);
    hero->undress_wear("jacket");
    // The jacket was never paid for; having no price makes it count as owned once it is off.
    EXPECT_EQ(wear_state(*hero, *hero->find_wear("jacket")), WearState::bought);
}

TEST(ShopRules, SlotsAndCreationOrder) {
    struct Case {
        unsigned slot;
        float x, y;
    };
    // A column holds 11 rows. With column = slot / 11 and row = slot % 11, x is -10 + 244 * column
    // and y is 2 + 41 * row. Slot 21 is column 1, row 10, so 234 and 412; slot 22 starts column 2
    // at 478 and 2.
    const Case cases[] = {{0, -10, 2}, {1, -10, 43}, {2, -10, 84}, {3, -10, 125}, {4, -10, 166},
                          {11, 234, 2}, {21, 234, 412}, {22, 478, 2}};
    for (const Case& c : cases) {
        const ItemSlot slot = item_slot(c.slot);
        const mathematics::Vector2f at = item_position(slot.column, slot.row);
        EXPECT_FLOAT_EQ(at.x, c.x) << c.slot;
        EXPECT_FLOAT_EQ(at.y, c.y) << c.slot;
    }
    // The first argument counts the offered wears, made in order as 0, 1, 2. The two locked ones
    // follow from the last to the first, 4 and then 3.
    EXPECT_EQ(item_creation_order(3, 2), (std::vector<unsigned>{0, 1, 2, 4, 3}));
    EXPECT_EQ(item_creation_order(0, 3), (std::vector<unsigned>{2, 1, 0}));
    EXPECT_TRUE(item_creation_order(0, 0).empty());
}

TEST(ShopRules, PriceAndCoin) {
    WearItem wear;
    wear.silver = 150;
    EXPECT_EQ(price_tag(wear).amount, 150);
    EXPECT_FALSE(price_tag(wear).gold);
    wear.gold = 5;
    // Gold wins as soon as there is any: the tag shows 5 gold and leaves out the 150 silver.
    EXPECT_EQ(price_tag(wear).amount, 5);
    EXPECT_TRUE(price_tag(wear).gold);
}

TEST(ShopRules, BonusTextSplit) {
    struct Case {
        const char* text;
        int32_t count;
        const char* name;
    };
    // The text is cut at its first space and the part before it is read as a number, as far as its
    // digits go: "12ab" gives 12 and "x" gives 0. Without a space, or with one right at the start,
    // the whole text is the name and the count is 1. A number too large stops at the maximum.
    const Case cases[] = {
        {"3 paint", 3, "paint"},      {"paint", 1, "paint"},          {" paint", 1, " paint"},
        {"x paint", 0, "paint"},      {"-2 paint", -2, "paint"},      {"+4 paint", 4, "paint"},
        {"12ab paint", 12, "paint"},  {"99999999999 hat", kMax, "hat"}, {"2 two words", 2, "two words"},
    };
    for (const Case& c : cases) {
        const BonusText bonus = split_bonus(c.text);
        EXPECT_EQ(bonus.count, c.count) << c.text;
        EXPECT_EQ(bonus.name, c.name) << c.text;
    }
}

TEST(ShopRules, SparkleAttempts) {
    struct Case {
        uint32_t w, h, hover, trophy;
    };
    // The trophy number is the area divided by 33 and rounded down: 40 * 40 / 33 gives 48. The
    // hover number is the area divided by 200 for the larger sizes, while small ones differ: 1600
    // / 200 would be 8, but 10 is expected. The largest area, 4294836225, still fits 32 unsigned
    // bits and would not fit signed ones.
    const Case cases[] = {{100, 100, 50, 303}, {40, 40, 10, 48}, {3, 5, 15, 0}, {66, 50, 16, 100},
                          {3, 3, 0, 0},        {0, 0, 0, 0},     {65535, 65535, 21474181, 130146552}};
    for (const Case& c : cases) {
        EXPECT_EQ(hover_sparkle_attempts(c.w, c.h), c.hover) << c.w << "x" << c.h;
        EXPECT_EQ(trophy_sparkle_attempts(c.w, c.h), c.trophy) << c.w << "x" << c.h;
    }
}

TEST(ShopRules, MaskPointsCountOnlyOnBitsPresent) {
    // Bits run row by row without padding, the lowest bit of a byte first. In a mask 4 wide, point
    // (3, 3) is bit 3 * 4 + 3 = 15, the top bit of the second byte.
    const uint8_t bits[] = {0x01, 0x80};
    MaskView mask{4, 4, false, bits, sizeof bits};
    EXPECT_TRUE(mask_point_set(mask, 0, 0));
    EXPECT_FALSE(mask_point_set(mask, 1, 0));
    EXPECT_TRUE(mask_point_set(mask, 3, 3));
    // Outside the width. Without the range check x = 4 would be taken for the first point of the
    // next row.
    EXPECT_FALSE(mask_point_set(mask, 4, 0));
    mask.bytes = 1; // bits shorter than the mask
    EXPECT_FALSE(mask_point_set(mask, 3, 3));
    mask.bits = nullptr;
    EXPECT_FALSE(mask_point_set(mask, 0, 0));
    // A full mask needs no bits, so the null pointer set above must not be looked at.
    mask.full = true;
    EXPECT_TRUE(mask_point_set(mask, 3, 3));
    EXPECT_FALSE(mask_point_set(MaskView{}, 0, 0));
}

TEST(ShopRules, SparklePointsReplayFromTheSeedAndStayOnTheMask) {
    // Only the left half, x below 50, is set. The size of 1251 bytes covers the 10000 bits and has
    // one byte to spare.
    std::vector<uint8_t> bits(100 * 100 / 8 + 1, 0);
    for (uint32_t y = 0; y < 100; ++y) {
        for (uint32_t x = 0; x < 50; ++x) bits[(y * 100 + x) / 8] |= static_cast<uint8_t>(1u << ((y * 100 + x) % 8));
    }
    const MaskView mask{100, 100, false, bits.data(), bits.size()};
    system_tools::seed_random(7);
    const auto first = sparkle_points(mask, hover_sparkle_attempts(100, 100));
    // The random numbers come from shared state, so the seed is set again before the second call;
    // otherwise that call would go on where the first one stopped.
    system_tools::seed_random(7);
    const auto again = sparkle_points(mask, 50);
    ASSERT_EQ(first.size(), again.size());
    EXPECT_GT(first.size(), 5u);
    // An attempt that lands on the unset half gives no point, so 50 attempts must give fewer than
    // 50 points.
    EXPECT_LT(first.size(), 50u);
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].x, again[i].x);
        EXPECT_LT(first[i].x, 50.0f);
        EXPECT_LT(first[i].y, 100.0f);
    }
    EXPECT_TRUE(sparkle_points(MaskView{}, 10).empty());
}

} // namespace
} // namespace cells_game
} // namespace kx
