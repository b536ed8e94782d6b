/*
 * Plays a pair-matching card game from level element to last matched pair. read_level resets the
 * whole object and sets the board size and points, and deal needs that size to fill cards_. After
 * that, click drives the game: first_ holds the open card between two calls, and the second call
 * compares symbols and passes points to score_. Once score_ is finished, click ignores further
 * turns.
 */
#include "cells_game/rules/picture_games/MemoriesGame.h"

#include "cells_game/rules/picture_games/random_pick.h"
#include "kx/xml_parser/XMLNode.h"

#include <algorithm>

namespace kx {
namespace cells_game {

// The reset comes before the checks, so after an error lx_ and ly_ are still 0 and deal refuses to
// run.
std::string MemoriesGame::read_level(const xml_parser::XMLNode& root, uint32_t level) {
    *this = MemoriesGame();
    const auto& children = root.children();
    if (children.empty()) {
        return "no level element";
    }
    const auto& node = children[level % children.size()];
    const int32_t lx = node->attribute_int("lx", 5);
    const int32_t ly = node->attribute_int("ly", 4);
    // Sizes checked one by one first so the product cannot overflow.
    if (lx < 1 || ly < 1 || lx > kMaxCards || ly > kMaxCards || lx * ly > kMaxCards) {
        return "board of " + std::to_string(lx) + " x " + std::to_string(ly) + " cards out of range (1..64 cards)";
    }
    if ((lx * ly) % 2 != 0) {
        return "board of " + std::to_string(lx) + " x " + std::to_string(ly) + " cards is odd";
    }
    lx_ = lx;
    ly_ = ly;
    fail_points_ = node->attribute_int("fail_scores", -10);
    fail_steps_ = node->attribute_int("fail_steps", 4);
    pair_points_ = node->attribute_int("pair_scores", 10);
    misses_left_ = fail_steps_;
    score_ = MinigameScore::from_level(*node);
    return {};
}

std::map<int32_t, std::vector<int32_t>> MemoriesGame::symbol_groups(const std::vector<std::string>& symbol_names) {
    std::map<int32_t, std::vector<int32_t>> groups;
    for (size_t i = 0; i < symbol_names.size(); ++i) {
        const std::string& name = symbol_names[i];
        // For "s12-3" the dash is at 3, so two characters from index 1 give "12". Without a dash
        // the count stays huge and substr takes the rest of the name.
        const std::string number = name.size() > 1 ? name.substr(1, name.find('-', 1) - 1) : std::string();
        groups[xml_parser::parse_int(number)].push_back(static_cast<int32_t>(i));
    }
    return groups;
}

mathematics::Vector2<float> MemoriesGame::card_position(int32_t c, int32_t r, int32_t lx, int32_t ly, float width,
                                                        float height) {
    // Five columns on a width of 1024 give (1024 - 200 - 80) / 2 = 372, the margin left on both
    // sides.
    const float x0 = (width - 40.0f * lx - 20.0f * (lx - 1)) / 2.0f;
    const float y0 = (height - 60.0f * ly - 20.0f * (ly - 1)) / 2.0f;
    return {x0 + 60.0f * c, y0 + 80.0f * r};
}

std::string MemoriesGame::deal(const std::vector<std::string>& symbol_names, RandomSource& random) {
    cards_.clear();
    unmatched_ = 0;
    if (lx_ < 1 || ly_ < 1) {
        return "no board read";
    }
    auto groups = symbol_groups(symbol_names);
    const int32_t pairs = lx_ * ly_ / 2;
    // Groups are counted, not pictures: 20 cards need 10 different numbers, however many pictures
    // share one.
    if (static_cast<int32_t>(groups.size()) < pairs) {
        return std::to_string(pairs) + " pairs need as many symbol groups, the scene has " +
               std::to_string(groups.size());
    }
    std::vector<std::vector<int32_t>> left;
    for (auto& entry : groups) {
        left.push_back(std::move(entry.second));
    }
    std::vector<int32_t> deck;
    for (int32_t i = 0; i < pairs; ++i) {
        const auto members = take_entry(left, random_index(random, left.size()));
        const int32_t symbol = members[static_cast<size_t>(random_index(random, members.size()))];
        deck.push_back(symbol);
        deck.push_back(symbol);
    }
    // Columns must be the outer loop, because card and click find a card at c * ly_ + r; with 4
    // rows, (2, 1) is entry 9.
    for (int32_t c = 0; c < lx_; ++c) {
        for (int32_t r = 0; r < ly_; ++r) {
            MemoriesCard card;
            card.symbol = take_entry(deck, random_index(random, deck.size()));
            cards_.push_back(card);
        }
    }
    unmatched_ = lx_ * ly_;
    return {};
}

const MemoriesCard* MemoriesGame::card(int32_t c, int32_t r) const {
    // The empty test covers the time between read_level and deal, when the size is set but no card
    // exists.
    if (c < 0 || c >= lx_ || r < 0 || r >= ly_ || cards_.empty()) {
        return nullptr;
    }
    return &cards_[static_cast<size_t>(c * ly_ + r)];
}

MemoriesGame::Click MemoriesGame::click(int32_t c, int32_t r) {
    Click result;
    const MemoriesCard* clicked = card(c, r);
    if (!clicked || clicked->matched || score_.finished() || (first_.x == c && first_.y == r)) {
        return result;
    }
    if (first_.x < 0) {
        first_ = {c, r};
        result.turn = Turn::first;
        return result;
    }
    MemoriesCard& first = cards_[static_cast<size_t>(first_.x * ly_ + first_.y)];
    MemoriesCard& second = cards_[static_cast<size_t>(c * ly_ + r)];
    // Closes the attempt for a pair and a miss alike. It must follow the lookup of the first card,
    // which still needs the old position.
    first_ = {-1, 0};
    if (first.symbol == second.symbol) {
        result.turn = Turn::pair;
        ++streak_;
        best_streak_ = std::max(best_streak_, streak_);
        score_.add(pair_points_);
        // A pair restores the full allowance, so only misses in a row lead to a fine.
        misses_left_ = fail_steps_;
        first.matched = second.matched = true;
        unmatched_ -= 2;
        result.completed = unmatched_ == 0;
        return result;
    }
    result.turn = Turn::miss;
    streak_ = 0;
    // With fail_steps_ at 4, the fourth miss in a row adds fail_points_ and the count starts
    // again; at 0 or less, every miss does.
    if (--misses_left_ <= 0) {
        score_.add(fail_points_);
        misses_left_ = fail_steps_;
        result.fined = true;
    }
    return result;
}

} // namespace cells_game
} // namespace kx
