/*
 * Decides what a click on a wear does and carries it out on the hero, next to helpers for prices,
 * the item grid, bonus texts and sparkle points. ShopRules::click asks decide_wear_click, then
 * either changes the hero at once or has the listener open a question. The answer comes back later
 * through on_conflict_answer or on_buy_answer. Both end in put_on_wear when the wear is to be
 * worn, and the listener is told of each new item state.
 */
#include "cells_game/menus/shop_rules.h"

#include "cells_game/player/Hero.h"
#include "cells_game/player/WearItem.h"
#include "kx/system_tools/random.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace kx {
namespace cells_game {

bool is_payable(int32_t price, int32_t purse) { return price >= 0 && price <= purse; }

// Gold and silver are checked each against its own purse, so a wear priced in both needs both.
bool is_affordable(const Hero& hero, const WearItem& wear) {
    return is_payable(wear.gold, hero.gold) && is_payable(wear.silver, hero.silver);
}

float item_alpha(int32_t silver_price, int32_t silver, bool bought) {
    return bought || is_payable(silver_price, silver) ? 1.0f : 0.7f;
}

// The order matters: a worn wear is reported as worn before bought is looked at, and a bought one
// never shows as locked.
WearState wear_state(const Hero& hero, const WearItem& wear) {
    if (hero.is_wear_dressed(wear.name)) return WearState::worn;
    if (hero.is_wear_bought(wear.name)) return WearState::bought;
    return wear.locked ? WearState::locked : WearState::for_sale;
}

bool has_worn_conflict(const Hero& hero, const WearItem& wear) {
    return std::any_of(wear.conflicts.begin(), wear.conflicts.end(),
                       [&hero](const WearItem* other) { return other && hero.is_wear_dressed(other->name); });
}

WearClick decide_wear_click(const Hero& hero, const WearItem& wear) {
    if (hero.is_wear_bought(wear.name)) {
        if (hero.is_wear_dressed(wear.name)) return WearClick::take_off;
        return has_worn_conflict(hero, wear) ? WearClick::ask_conflict : WearClick::dress;
    }
    return is_affordable(hero, wear) ? WearClick::offer : WearClick::nothing;
}

// Columns fill from top to bottom: slot 25 is column 2, row 3, which item_position places at (478,
// 125).
ItemSlot item_slot(unsigned slot) { return ItemSlot{slot / kShopRowsPerColumn, slot % kShopRowsPerColumn}; }

mathematics::Vector2f item_position(unsigned column, unsigned row) {
    return mathematics::Vector2f(244.0f * static_cast<float>(column) - 10.0f, 41.0f * static_cast<float>(row) + 2.0f);
}

// Two offered and three locked wears give 0, 1, 4, 3, 2.
std::vector<unsigned> item_creation_order(size_t offered, size_t locked) {
    std::vector<unsigned> order;
    for (size_t i = 0; i < offered; ++i) order.push_back(static_cast<unsigned>(i));
    for (size_t k = locked; k > 0; --k) order.push_back(static_cast<unsigned>(offered + k - 1));
    return order;
}

PriceTag price_tag(const WearItem& wear) {
    if (wear.gold != 0) return PriceTag{wear.gold, true};
    return PriceTag{wear.silver, false};
}

BonusText split_bonus(const std::string& text) {
    const size_t blank = text.find(' ');
    if (blank == std::string::npos || blank == 0) return BonusText{1, text};
    BonusText result{0, text.substr(blank + 1)};
    size_t i = 0;
    while (i < blank && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < blank && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    // The limit is held as a magnitude in 64 bits, because the negative side reaches one further
    // than int32_t can hold as a positive number.
    const int64_t limit = negative ? -static_cast<int64_t>(std::numeric_limits<int32_t>::min())
                                   : std::numeric_limits<int32_t>::max();
    for (; i < blank && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        // Capping after every digit keeps the product small, so a long run of digits cannot
        // overflow.
        value = std::min<int64_t>(limit, value * 10 + (text[i] - '0'));
    }
    result.count = static_cast<int32_t>(negative ? -value : value);
    return result;
}

bool mask_point_set(const MaskView& mask, uint32_t x, uint32_t y) {
    if (x >= mask.width || y >= mask.height) return false;
    if (mask.full) return true;
    // Rows follow each other without padding: at width 10, point (3, 2) is bit 23, the top bit of
    // byte 2.
    const uint64_t bit = static_cast<uint64_t>(y) * mask.width + x;
    if (!mask.bits || bit / 8 >= mask.bytes) return false;
    return (mask.bits[bit / 8] >> (bit % 8)) & 1u;
}

uint32_t hover_sparkle_attempts(uint32_t width, uint32_t height) {
    const uint64_t area = static_cast<uint64_t>(width) * height;
    // An area of 2500 gives 12 attempts and 165 gives 10 (step 16). Below 10 the step becomes 0,
    // which must not reach the division.
    const uint64_t step = area >= 2000 ? 200 : area / 10;
    return step == 0 ? 0 : static_cast<uint32_t>(area / step);
}

uint32_t trophy_sparkle_attempts(uint32_t width, uint32_t height) {
    return static_cast<uint32_t>(static_cast<uint64_t>(width) * height / 33);
}

bool draw_sparkle_point(const MaskView& mask, mathematics::Vector2f& point) {
    // Both numbers are drawn even for an empty mask, so each attempt moves the generator on
    // equally. The unsigned cast comes before the modulo so that a negative draw cannot give a
    // negative coordinate.
    const uint32_t draw_y = static_cast<uint32_t>(system_tools::random_int());
    const uint32_t draw_x = static_cast<uint32_t>(system_tools::random_int());
    const uint32_t y = mask.height == 0 ? 0 : draw_y % mask.height;
    const uint32_t x = mask.width == 0 ? 0 : draw_x % mask.width;
    point = mathematics::Vector2f(static_cast<float>(x), static_cast<float>(y));
    return mask_point_set(mask, x, y);
}

std::vector<mathematics::Vector2f> sparkle_points(const MaskView& mask, uint32_t attempts) {
    std::vector<mathematics::Vector2f> points;
    mathematics::Vector2f point;
    for (uint32_t attempt = 0; attempt < attempts; ++attempt) {
        // A miss is not drawn again, so the result may hold fewer points than attempts.
        if (draw_sparkle_point(mask, point)) points.push_back(point);
    }
    return points;
}

WearClick ShopRules::click(const std::shared_ptr<WearItem>& wear) {
    const WearClick decision = decide_wear_click(hero_, *wear);
    switch (decision) {
    case WearClick::take_off:
        take_off_wear(*wear);
        listener_.refresh_hero_figure();
        break;
    case WearClick::ask_conflict:
        // Nothing is put on yet; that waits for on_conflict_answer.
        listener_.open_conflict_question(wear);
        listener_.refresh_hero_figure();
        break;
    case WearClick::dress:
        listener_.fire_event("dress_wear_" + wear->name);
        put_on_wear(*wear);
        listener_.refresh_hero_figure();
        break;
    case WearClick::offer:
        listener_.fire_event("try_buy_wear_" + wear->name);
        listener_.open_buy_confirmation(wear);
        break;
    case WearClick::nothing:
        break;
    }
    return decision;
}

void ShopRules::on_conflict_answer(const std::shared_ptr<WearItem>& wear, int result) {
    // Any answer but 1 leaves the hero's clothes as they are.
    if (result != 1) return;
    put_on_wear(*wear);
    listener_.refresh_hero_figure();
}

void ShopRules::on_buy_answer(const std::shared_ptr<WearItem>& wear, int result) {
    // The purse is checked again here, since it may have changed between the click and the answer.
    const bool pays = (result == 1 || result == 0) && is_affordable(hero_, *wear);
    if (pays && result == 1) {
        listener_.fire_event("buy_wear_" + wear->name);
        hero_.buy_wear(wear->name);
        put_on_wear(*wear);
        listener_.refresh_hero_figure();
    } else if (pays) {
        hero_.buy_wear(wear->name);
        listener_.play_item_state(wear->name, WearState::bought);
    }
    // Runs for every answer, including a refusal or a purchase that could not be paid.
    listener_.refresh_money();
}

void ShopRules::put_on_wear(const WearItem& wear) {
    hero_.dress_wear(wear.name);
    for (const WearItem* other : wear.conflicts) {
        if (!other) continue;
        hero_.undress_wear(other->name);
        // Only a bought wear returns to the bought look; a conflicting wear the hero does not own
        // keeps the state its item already shows.
        if (hero_.is_wear_bought(other->name)) listener_.play_item_state(other->name, WearState::bought);
    }
    listener_.play_item_state(wear.name, WearState::worn);
}

void ShopRules::take_off_wear(const WearItem& wear) {
    // A wear that is not bought is ignored, so its item is never switched to the bought look by
    // mistake.
    if (!hero_.is_wear_bought(wear.name)) return;
    hero_.undress_wear(wear.name);
    listener_.play_item_state(wear.name, WearState::bought);
}

} // namespace cells_game
} // namespace kx
