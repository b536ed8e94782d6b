#pragma once

#include "cells_game/rules/cells_level/RandomSource.h"
#include "kx/mathematics/Vector3.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kx {
namespace xml_parser {
class XMLNode;
}
namespace cells_game {

using MahjongPosition = mathematics::Vector3l;

struct MahjongCell {
    // -1 no tile, -2 a slot waiting for a tile, 0..999 an ungrouped symbol,
    // 10000 + 1000 k a tile of group k (k: the group's index in the group names).
    int32_t value = -1;
    // 1 never-locked; 2 is added once a group tile lands on the cell.
    int32_t flags = 0;
    // The symbol picture shown (the member's picture for a group tile), -1 for none.
    int32_t picture = -1;
};

// Ungrouped symbols to deal (each entry gives two pairs, four tiles once chosen
// twice) and group member lists (values 10000 + 1000 k + s).
struct MahjongSymbols {
    std::vector<int32_t> pairs;
    std::vector<std::vector<int32_t>> groups;
};

// The board of the mahjong game: the layered grid, the free-tile rule, the
// dealing that plays a game backwards so the board can always be cleared, and
// the pair taking and reshuffling of play. Tile controls are the screen's.
class MahjongBoard {
public:
    static constexpr int32_t kMaxColumns = 64;
    static constexpr int32_t kMaxRows = 64;
    static constexpr int32_t kMaxLayers = 16;
    static constexpr int kMaxDealAttempts = 1000;

    // Reads the group names (child "groups") and the layout of the level
    // (child level mod (children - 1) + 1). Returns an error text and leaves
    // the board empty when the file or the layout cannot be played; sizes are
    // checked before anything is allocated.
    std::string read_layout(const xml_parser::XMLNode& root, uint32_t level);
    // Checks that the layout can be dealt from the symbol pictures (scene
    // order): slots a positive multiple of 4, groups of four members, enough
    // ungrouped symbols. An error text, empty when the deal can run.
    std::string check_deal(const std::vector<std::string>& symbol_names) const;

    MahjongSymbols choose_symbols(const std::vector<std::string>& symbol_names, int32_t count, int32_t groups,
                                  RandomSource& random) const;
    // One dealing attempt; false leaves the grid as it was.
    bool deal(const MahjongSymbols& symbols, int32_t never_locked, RandomSource& random);
    // The first deal of a level: checked, symbols chosen, attempts repeated
    // (bounded); false when the layout cannot be dealt.
    bool deal_level(const std::vector<std::string>& symbol_names, RandomSource& random);
    // Collects the remaining tiles and deals them again over their positions;
    // false (board unchanged) when no attempt succeeded.
    bool reshuffle(RandomSource& random);
    // Clears every remaining tile to a slot and returns its symbols; a group
    // tile gives back the member picture it showed, so pictures are kept.
    MahjongSymbols collect_remaining();

    bool is_locked_tile(const MahjongPosition& p) const;
    bool side_blocked(const MahjongPosition& neighbour, const MahjongPosition& tile) const;
    bool top_blocked(const MahjongPosition& above, const MahjongPosition& tile) const;
    bool has_free_tile(int32_t value) const;
    // Free in play: not locked, or never-locked with nothing above.
    bool is_playable(const MahjongPosition& p) const;

    struct Refresh {
        int32_t tiles = 0;
        int32_t free_pairs = 0;
    };
    // Counts the tiles and the free pairs (the end and stuck tests of play).
    Refresh refresh() const;
    // Takes two playable tiles of equal value; false changes nothing.
    bool take_pair(const MahjongPosition& a, const MahjongPosition& b);

    // The positions of the last successful deal in the order it took them
    // away: taken pair by pair in this order, the board clears.
    const std::vector<MahjongPosition>& removal_order() const { return removal_order_; }

    int32_t cell_value(const MahjongPosition& p) const;
    void set_cell_value(const MahjongPosition& p, int32_t value);
    const MahjongCell* cell(const MahjongPosition& p) const;
    // The name of the group whose tile lies at p; empty for an ungrouped tile or no tile.
    std::string group_name(const MahjongPosition& p) const;

    int32_t lx() const { return lx_; }
    int32_t ly() const { return ly_; }
    int32_t lz() const { return lz_; }
    bool layer_offset(int32_t z) const { return layer_offsets_[static_cast<size_t>(z)]; }
    bool column_offset(int32_t x, int32_t z) const { return column_offsets_[static_cast<size_t>(z * lx_ + x)]; }
    int32_t slot_count() const { return static_cast<int32_t>(slots_.size()); }
    // Every slot position in the scan order z, x, y.
    const std::vector<MahjongPosition>& slots() const { return slots_; }
    const std::vector<std::string>& group_names() const { return group_names_; }
    int32_t groups() const { return groups_; }
    int32_t never_locked() const { return never_locked_; }
    // The chosen layout element (its score keys are the screen's).
    const std::shared_ptr<xml_parser::XMLNode>& layout() const { return layout_; }

private:
    bool inside(const MahjongPosition& p) const;
    size_t index(const MahjongPosition& p) const;
    void add_if_free(std::vector<MahjongPosition>& free, const MahjongPosition& p) const;
    void add_freed_neighbours(std::vector<MahjongPosition>& free, const MahjongPosition& p) const;
    std::vector<std::vector<int32_t>> group_members(const std::vector<std::string>& symbol_names,
                                                    std::vector<int32_t>* ungrouped) const;
    void mark_never_locked(int32_t count, RandomSource& random);

    int32_t lx_ = 0;
    int32_t ly_ = 0;
    int32_t lz_ = 0;
    int32_t groups_ = 0;
    int32_t never_locked_ = 0;
    std::vector<std::string> group_names_;
    std::vector<bool> layer_offsets_;
    std::vector<bool> column_offsets_;
    std::vector<MahjongCell> cells_;
    std::vector<MahjongPosition> slots_;
    std::vector<MahjongPosition> removal_order_;
    std::shared_ptr<xml_parser::XMLNode> layout_;
};

} // namespace cells_game
} // namespace kx
