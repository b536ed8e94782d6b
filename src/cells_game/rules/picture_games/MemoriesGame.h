#pragma once

#include "cells_game/rules/cells_level/RandomSource.h"
#include "cells_game/rules/picture_games/MinigameScore.h"
#include "kx/mathematics/Vector2.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kx {
namespace xml_parser {
class XMLNode;
}
namespace cells_game {

struct MemoriesCard {
    int32_t symbol = -1;  // index of the symbol picture
    bool matched = false;
};

// The rules of the memory game: the deal (one pair per symbol group), the
// attempts, the fines after a number of misses, the streaks and the score.
class MemoriesGame {
public:
    static constexpr int32_t kMaxCards = 64;

    enum class Turn { ignored, first, pair, miss };
    struct Click {
        Turn turn = Turn::ignored;
        bool fined = false;      // the misses ran out and the fine was taken
        bool completed = false;  // the last pair was found
    };

    // Reads the level element (child level mod children) and its keys; an
    // error text (and no cards) when the file has no level or the board
    // cannot be played (odd, empty, over 64 cards).
    std::string read_level(const xml_parser::XMLNode& root, uint32_t level);
    // Deals the cards from the symbol pictures (scene order); an error text
    // when there are fewer symbol groups than pairs.
    std::string deal(const std::vector<std::string>& symbol_names, RandomSource& random);

    // Symbol groups by number: the number at the start of a name after its
    // first character, up to the first "-"; members are picture indices.
    static std::map<int32_t, std::vector<int32_t>> symbol_groups(const std::vector<std::string>& symbol_names);
    // Where card (c, r) stands on a board of the given size, centred on the
    // design size with 40 x 60 cards and 20-pixel gaps.
    static mathematics::Vector2<float> card_position(int32_t c, int32_t r, int32_t lx, int32_t ly,
                                                     float width = 1024.0f, float height = 768.0f);

    Click click(int32_t c, int32_t r);

    int32_t lx() const { return lx_; }
    int32_t ly() const { return ly_; }
    const MemoriesCard* card(int32_t c, int32_t r) const;
    // The first card of the open attempt; column -1 when none.
    mathematics::Vector2<int32_t> first_card() const { return first_; }
    int32_t misses_left() const { return misses_left_; }
    int32_t streak() const { return streak_; }
    int32_t best_streak() const { return best_streak_; }
    int32_t pair_points() const { return pair_points_; }
    MinigameScore& score() { return score_; }
    const MinigameScore& score() const { return score_; }

private:
    int32_t lx_ = 0;
    int32_t ly_ = 0;
    int32_t fail_steps_ = 4;
    int32_t fail_points_ = -10;
    int32_t pair_points_ = 10;
    int32_t misses_left_ = 4;
    int32_t streak_ = 0;
    int32_t best_streak_ = 0;
    int32_t unmatched_ = 0;
    mathematics::Vector2<int32_t> first_{-1, 0};
    std::vector<MemoriesCard> cards_;  // column by column
    MinigameScore score_;
};

} // namespace cells_game
} // namespace kx
