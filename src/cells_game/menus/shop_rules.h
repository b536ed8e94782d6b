#pragma once

#include "kx/mathematics/Vector2.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kx {
namespace cells_game {

class Hero;
struct WearItem;

// The shop's rules, window-free: what a click on a wear does, when the hero
// can pay, where items stand and which sparkle points count. The screen maps
// the listener's calls onto its controls and dialogs.

// Purses and prices are signed: a price is payable only when it lies in
// 0..purse, so a damaged (negative) purse or price never pays.
bool is_payable(int32_t price, int32_t purse);
bool is_affordable(const Hero& hero, const WearItem& wear);
// The dimming looks at silver only; a bought wear is never dimmed.
float item_alpha(int32_t silver_price, int32_t silver, bool bought);

// The look of a wear item (the markers of "shop_item"), as the screen opens:
// worn, else bought, else for sale unless locked.
enum class WearState { locked, for_sale, bought, worn };
WearState wear_state(const Hero& hero, const WearItem& wear);

enum class WearClick { take_off, ask_conflict, dress, offer, nothing };
WearClick decide_wear_click(const Hero& hero, const WearItem& wear);
// Whether one of the wear's conflicting wears is worn.
bool has_worn_conflict(const Hero& hero, const WearItem& wear);

// Grid of a group page: 11 rows a column, step (244, 41), slot 0 at (-10, 2).
struct ItemSlot {
    unsigned column = 0;
    unsigned row = 0;
};
constexpr unsigned kShopRowsPerColumn = 11;
ItemSlot item_slot(unsigned slot);
mathematics::Vector2f item_position(unsigned column, unsigned row);
// Slots in the order their controls are made: the offered wears in slot
// order, then the locked ones from the last slot down.
std::vector<unsigned> item_creation_order(size_t offered, size_t locked);

// The number an item shows and its coin: gold when the gold price is not 0.
struct PriceTag {
    int32_t amount = 0;
    bool gold = false;
};
PriceTag price_tag(const WearItem& wear);

// "3 paint" -> (3, "paint"); "paint" or " paint" -> (1, the whole text). The
// count saturates at the int range; no digits give 0.
struct BonusText {
    int32_t count = 1;
    std::string name;
};
BonusText split_bonus(const std::string& text);

// Sparkles over a hit mask. A mask is width x height bits, lowest bit first;
// bits shorter than that count as clear.
struct MaskView {
    uint32_t width = 0;
    uint32_t height = 0;
    bool full = false;
    const uint8_t* bits = nullptr;
    size_t bytes = 0;
};
bool mask_point_set(const MaskView& mask, uint32_t x, uint32_t y);
// Hover over a figure layer: one attempt per 200 pixels on large masks, 10 to
// 19 on small ones, none under 10 pixels.
uint32_t hover_sparkle_attempts(uint32_t width, uint32_t height);
// A newly revealed trophy: one attempt per 33 pixels.
uint32_t trophy_sparkle_attempts(uint32_t width, uint32_t height);
// One attempt: draws y, then x, from this thread's generator; true when the
// point falls on the mask.
bool draw_sparkle_point(const MaskView& mask, mathematics::Vector2f& point);
// The attempts in a row, keeping the points that fall on the mask.
std::vector<mathematics::Vector2f> sparkle_points(const MaskView& mask, uint32_t attempts);

// What the screen does for the rules.
class ShopRulesListener {
public:
    virtual ~ShopRulesListener() = default;
    virtual void fire_event(const std::string& name) = 0;
    virtual void play_item_state(const std::string& wear, WearState state) = 0;
    virtual void open_conflict_question(const std::shared_ptr<WearItem>& wear) = 0;
    virtual void open_buy_confirmation(const std::shared_ptr<WearItem>& wear) = 0;
    virtual void refresh_hero_figure() = 0;
    // Silver counter and dimming.
    virtual void refresh_money() = 0;
};

// Buying and dressing. The hero's data change at once; nothing is saved here.
class ShopRules {
public:
    ShopRules(Hero& hero, ShopRulesListener& listener) : hero_(hero), listener_(listener) {}

    WearClick click(const std::shared_ptr<WearItem>& wear);
    void on_conflict_answer(const std::shared_ptr<WearItem>& wear, int result);
    // Answers 1 (buy and wear) and 0 (buy only) pay only while the hero still
    // can, so no purchase leaves a purse below 0.
    void on_buy_answer(const std::shared_ptr<WearItem>& wear, int result);
    void put_on_wear(const WearItem& wear);
    void take_off_wear(const WearItem& wear);

private:
    Hero& hero_;
    ShopRulesListener& listener_;
};

} // namespace cells_game
} // namespace kx
