/*
 * Reads a tile layout, deals symbols onto its slots so that the board can be cleared, and tells
 * which tiles may be taken. read_layout fills slots_ and cells_; deal_level then checks and
 * chooses the symbols and hands them to deal. deal lifts free tiles off the full board two by two
 * and gives both a matching symbol, so the order of lifting is itself a solution. reshuffle turns
 * the tiles still in play back into slots and runs the same deal. The state shared by these steps
 * is the value in cells_: no tile, an undealt slot, or a symbol of 0 or more.
 */
#include "cells_game/rules/picture_games/MahjongBoard.h"

#include "cells_game/rules/picture_games/random_pick.h"
#include "kx/xml_parser/XMLNode.h"

#include <algorithm>

namespace kx {
namespace cells_game {

namespace {

constexpr int32_t kNoTile = -1;
// An undealt slot blocks its neighbours just as a tile does, because the blocking tests compare
// with kNoTile only. deal depends on this when it works on a board without symbols.
constexpr int32_t kSlot = -2;
// A group member is coded as base + 1000 * group + symbol index, so 12003 is symbol 3 of group 2.
// Values from 0 up to the base are plain symbols.
constexpr int32_t kGroupBase = 10000;

bool starts_with(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The rows (or columns) of a neighbour that face index `at` of a tile: a
// neighbour shifted by half a cell faces two of them.
std::pair<int32_t, int32_t> facing(bool neighbour_offset, bool tile_offset, int32_t at) {
    // The offset one lies half a cell further along, so index 3 of a plain tile faces rows 2 and 3
    // of an offset neighbour. The result may lie outside the board; the callers clamp it.
    if (neighbour_offset && !tile_offset) {
        return {at - 1, at};
    }
    if (!neighbour_offset && tile_offset) {
        return {at, at + 1};
    }
    return {at, at};
}

} // namespace

// Checks the whole layout first and builds it in a separate board, so an error text leaves this
// board reset rather than half filled.
std::string MahjongBoard::read_layout(const xml_parser::XMLNode& root, uint32_t level) {
    *this = MahjongBoard();
    const auto& children = root.children();
    if (children.size() < 2) {
        return "no layout: the file holds fewer than two elements";
    }
    std::vector<std::string> names;
    // The position of a name in this list becomes the group's number in the tile values.
    if (const auto groups = root.child("groups")) {
        for (const auto& group : groups->children()) {
            names.push_back(group->attribute_string("name", ""));
        }
    }
    // Child 0 is never taken as a layout: with 4 children, levels 0, 1, 2 and 3 read children 1,
    // 2, 3 and 1.
    const auto& layout = children[level % (children.size() - 1) + 1];
    const int32_t lx = layout->attribute_int("lx", 0);
    const int32_t ly = layout->attribute_int("ly", 0);
    const int32_t lz = layout->attribute_int("lz", 0);
    // These bounds come before any product of the sizes, which keeps lz * lx * ly within the int
    // range.
    if (lx < 1 || lx > kMaxColumns || ly < 1 || ly > kMaxRows || lz < 1 || lz > kMaxLayers) {
        return "layout size out of range (lx, ly 1..64, lz 1..16)";
    }
    const int32_t groups = layout->attribute_int("groups", 0);
    if (groups < 0 || static_cast<size_t>(groups) > names.size()) {
        return "layout asks for more symbol groups than the file names";
    }
    for (const auto& name : names) {
        // An empty name is a prefix of any text, so such a group would swallow each symbol that no
        // earlier group had taken.
        if (name.empty()) {
            return "a symbol group has no name";
        }
    }
    const auto& layers = layout->children();
    if (layers.size() < static_cast<size_t>(lz)) {
        return "layout has fewer layers than lz";
    }
    for (int32_t z = 0; z < lz; ++z) {
        const auto& columns = layers[static_cast<size_t>(z)]->children();
        if (columns.size() < static_cast<size_t>(lx)) {
            return "layer " + std::to_string(z) + " has fewer columns than lx";
        }
        for (int32_t x = 0; x < lx; ++x) {
            // Longer data is accepted, and only its first ly characters are read. Shorter data
            // would be read past its end in the loop below.
            if (columns[static_cast<size_t>(x)]->attribute_string("data", "").size() < static_cast<size_t>(ly)) {
                return "column " + std::to_string(x) + " of layer " + std::to_string(z) + " is shorter than ly";
            }
        }
    }

    MahjongBoard board;
    board.lx_ = lx;
    board.ly_ = ly;
    board.lz_ = lz;
    board.groups_ = groups;
    board.never_locked_ = std::max(0, layout->attribute_int("neverlocked", 0));
    board.group_names_ = std::move(names);
    board.layer_offsets_.resize(static_cast<size_t>(lz));
    board.column_offsets_.resize(static_cast<size_t>(lz * lx));
    board.cells_.resize(static_cast<size_t>(lz * lx * ly));
    for (int32_t z = 0; z < lz; ++z) {
        const auto& layer = layers[static_cast<size_t>(z)];
        board.layer_offsets_[static_cast<size_t>(z)] = layer->attribute_bool("offset", true);
        for (int32_t x = 0; x < lx; ++x) {
            const auto& column = layer->children()[static_cast<size_t>(x)];
            board.column_offsets_[static_cast<size_t>(z * lx + x)] = column->attribute_bool("offset", true);
            const std::string data = column->attribute_string("data", "");
            for (int32_t y = 0; y < ly; ++y) {
                const MahjongPosition p(x, y, z);
                // Any character other than '0' makes a slot. The other cells keep the value they
                // were created with.
                if (data[static_cast<size_t>(y)] != '0') {
                    board.cells_[board.index(p)].value = kSlot;
                    board.slots_.push_back(p);
                }
            }
        }
    }
    board.layout_ = layout;
    *this = std::move(board);
    return {};
}

std::vector<std::vector<int32_t>> MahjongBoard::group_members(const std::vector<std::string>& symbol_names,
                                                              std::vector<int32_t>* ungrouped) const {
    std::vector<std::vector<int32_t>> members(group_names_.size());
    for (size_t s = 0; s < symbol_names.size(); ++s) {
        bool grouped = false;
        // The first matching name wins: with groups "a" and "ab" in that order, symbol "abc" goes
        // to "a".
        for (size_t g = 0; g < group_names_.size() && !grouped; ++g) {
            if (starts_with(symbol_names[s], group_names_[g])) {
                members[g].push_back(static_cast<int32_t>(s));
                grouped = true;
            }
        }
        if (!grouped && ungrouped) {
            ungrouped->push_back(static_cast<int32_t>(s));
        }
    }
    return members;
}

std::string MahjongBoard::check_deal(const std::vector<std::string>& symbol_names) const {
    // A plain symbol fills four slots as two pairs, and a group fills four with its members, so
    // the count must divide by 4.
    if (slots_.empty() || slots_.size() % 4 != 0) {
        return "layout slot count " + std::to_string(slots_.size()) + " is not a positive multiple of 4";
    }
    if (slot_count() / 4 < groups_) {
        return "layout has too few slots for its symbol groups";
    }
    // A symbol index has to fit the last three digits of a group value, so 999 is the highest
    // usable one.
    if (symbol_names.size() > 1000) {
        return "more than 1000 symbols";
    }
    std::vector<int32_t> ungrouped;
    const auto members = group_members(symbol_names, &ungrouped);
    // Each named group is checked, not just as many as the layout asks for, since choose_symbols
    // may draw any of them.
    for (size_t g = 0; g < members.size(); ++g) {
        if (members[g].size() != 4) {
            return "symbol group \"" + group_names_[g] + "\" has " + std::to_string(members[g].size()) +
                   " members, not 4";
        }
    }
    // With 144 slots and 4 groups this is 36 - 4 = 32 plain symbols. The check above keeps it from
    // going negative.
    const int32_t needed = slot_count() / 4 - groups_;
    if (static_cast<int32_t>(ungrouped.size()) < needed) {
        return "layout needs " + std::to_string(needed) + " ungrouped symbols, the scene has " +
               std::to_string(ungrouped.size());
    }
    return {};
}

// Draws groups and plain symbols without repeating one. The loops would end early if the names ran
// out, a case deal_level excludes by calling check_deal first.
MahjongSymbols MahjongBoard::choose_symbols(const std::vector<std::string>& symbol_names, int32_t count,
                                            int32_t groups, RandomSource& random) const {
    std::vector<int32_t> ungrouped;
    const auto members = group_members(symbol_names, &ungrouped);
    std::vector<int32_t> left_groups;
    for (size_t g = 0; g < members.size(); ++g) {
        left_groups.push_back(static_cast<int32_t>(g));
    }
    MahjongSymbols symbols;
    for (int32_t i = 0; i < groups && !left_groups.empty(); ++i) {
        // The group keeps its index in the names as its number, as the reshuffle looks it up.
        const int32_t k = take_entry(left_groups, random_index(random, left_groups.size()));
        std::vector<int32_t> list;
        for (int32_t s : members[static_cast<size_t>(k)]) {
            // Symbol 17 of group 3 becomes 13017, which deal later splits into value and picture.
            list.push_back(kGroupBase + 1000 * k + s);
        }
        symbols.groups.push_back(std::move(list));
    }
    for (int32_t i = 0; i < count && !ungrouped.empty(); ++i) {
        const int32_t s = take_entry(ungrouped, random_index(random, ungrouped.size()));
        // Entered twice, because one entry stands for two tiles and the symbol gets four.
        symbols.pairs.push_back(s);
        symbols.pairs.push_back(s);
    }
    return symbols;
}

bool MahjongBoard::inside(const MahjongPosition& p) const {
    return p.x >= 0 && p.x < lx_ && p.y >= 0 && p.y < ly_ && p.z >= 0 && p.z < lz_;
}

// y runs fastest, then x, then z: with lx 10 and ly 8, position x 2, y 3, z 1 gives (10 + 2) * 8 +
// 3 = 99. The position must be inside the board, as nothing is checked here.
size_t MahjongBoard::index(const MahjongPosition& p) const {
    return static_cast<size_t>((p.z * lx_ + p.x) * ly_ + p.y);
}

// A position outside the board reads as no tile, so callers need no bounds test.
int32_t MahjongBoard::cell_value(const MahjongPosition& p) const {
    return inside(p) ? cells_[index(p)].value : kNoTile;
}

void MahjongBoard::set_cell_value(const MahjongPosition& p, int32_t value) {
    if (inside(p)) {
        cells_[index(p)].value = value;
    }
}

const MahjongCell* MahjongBoard::cell(const MahjongPosition& p) const {
    return inside(p) ? &cells_[index(p)] : nullptr;
}

std::string MahjongBoard::group_name(const MahjongPosition& p) const {
    const int32_t value = cell_value(p);
    if (value < kGroupBase) return std::string();
    // A dealt group tile holds 12000 for group 2, and (12000 - 10000) / 1000 gives that number
    // back.
    const size_t k = static_cast<size_t>((value - kGroupBase) / 1000);
    return k < group_names_.size() ? group_names_[k] : std::string();
}

// Tests the column n.x of layer n.z beside the tile. n.y is used only for the bounds test; the
// rows come from the tile's own y and the two column offsets. One occupied row is enough to block.
bool MahjongBoard::side_blocked(const MahjongPosition& n, const MahjongPosition& tile) const {
    if (!inside(n) || !inside(tile)) {
        return false;
    }
    const auto rows = facing(column_offset(n.x, n.z), column_offset(tile.x, tile.z), tile.y);
    for (int32_t y = std::max(rows.first, 0); y <= std::min(rows.second, ly_ - 1); ++y) {
        if (cells_[index(MahjongPosition(n.x, y, n.z))].value != kNoTile) {
            return true;
        }
    }
    return false;
}

bool MahjongBoard::top_blocked(const MahjongPosition& above, const MahjongPosition& tile) const {
    if (!inside(above) || !inside(tile)) {
        return false;
    }
    // The layer offsets decide which columns lie above, and side_blocked then finds the rows in
    // each. With both offsets differing, up to four tiles can cover this one.
    const auto columns = facing(layer_offset(above.z), layer_offset(tile.z), tile.x);
    for (int32_t x = std::max(columns.first, 0); x <= std::min(columns.second, lx_ - 1); ++x) {
        if (side_blocked(MahjongPosition(x, above.y, above.z), tile)) {
            return true;
        }
    }
    return false;
}

// One open side is enough for a tile to be free, but anything on top locks it whatever its sides
// are.
bool MahjongBoard::is_locked_tile(const MahjongPosition& p) const {
    const bool sides = side_blocked(MahjongPosition(p.x - 1, p.y, p.z), p) &&
                       side_blocked(MahjongPosition(p.x + 1, p.y, p.z), p);
    return sides || top_blocked(MahjongPosition(p.x, p.y, p.z + 1), p);
}

bool MahjongBoard::is_playable(const MahjongPosition& p) const {
    const MahjongCell* c = cell(p);
    if (!c || c->value < 0) {
        return false;
    }
    // A tile marked by mark_never_locked may be taken with both sides blocked, but not with a tile
    // on top.
    return !is_locked_tile(p) || (c->flags == 1 && !top_blocked(MahjongPosition(p.x, p.y, p.z + 1), p));
}

bool MahjongBoard::has_free_tile(int32_t value) const {
    for (const auto& p : slots_) {
        if (cells_[index(p)].value == value && !is_locked_tile(p)) {
            return true;
        }
    }
    return false;
}

void MahjongBoard::add_if_free(std::vector<MahjongPosition>& free, const MahjongPosition& p) const {
    // The search for p keeps each position in the list once; a duplicate would let the same tile
    // be dealt two symbols.
    if (inside(p) && cells_[index(p)].value != kNoTile && !is_locked_tile(p) &&
        std::find(free.begin(), free.end(), p) == free.end()) {
        free.push_back(p);
    }
}

// Looks at the tiles that p may have held locked: those beside it and those on the layer below.
// The range of -1 to 1 covers the half-cell shifts, and add_if_free drops positions that are
// outside, empty or still locked.
void MahjongBoard::add_freed_neighbours(std::vector<MahjongPosition>& free, const MahjongPosition& p) const {
    for (int32_t dx : {-1, 1}) {
        for (int32_t dy = -1; dy <= 1; ++dy) {
            add_if_free(free, MahjongPosition(p.x + dx, p.y + dy, p.z));
        }
    }
    for (int32_t dx = -1; dx <= 1; ++dx) {
        for (int32_t dy = -1; dy <= 1; ++dy) {
            add_if_free(free, MahjongPosition(p.x + dx, p.y + dy, p.z - 1));
        }
    }
}

// Needs the cells to be filled as slots. Success writes the symbols and replaces removal_order_;
// failure returns false with the lifted cells set back to slots, so the caller can try again. The
// symbol lists are copied because they are used up here while a retry needs them whole.
bool MahjongBoard::deal(const MahjongSymbols& symbols, int32_t never_locked, RandomSource& random) {
    auto pairs = symbols.pairs;
    auto groups = symbols.groups;
    std::vector<MahjongPosition> free;
    for (int32_t x = 0; x < lx_; ++x) {
        for (int32_t y = 0; y < ly_; ++y) {
            for (int32_t z = 0; z < lz_; ++z) {
                const MahjongPosition p(x, y, z);
                if (cells_[index(p)].value != kNoTile && !is_locked_tile(p)) {
                    free.push_back(p);
                }
            }
        }
    }
    std::vector<std::pair<MahjongPosition, int32_t>> placed;
    while (!pairs.empty() || !groups.empty()) {
        // A dead end: the random choices so far have left no two free tiles.
        if (free.size() < 2) {
            for (const auto& entry : placed) {
                cells_[index(entry.first)].value = kSlot;
            }
            return false;
        }
        // One number picks from both lists, groups first: with 2 groups and 5 pairs, 4 means pair
        // entry 2.
        const int32_t m = random_index(random, groups.size() + pairs.size());
        int32_t first = 0;
        int32_t second = 0;
        if (static_cast<size_t>(m) < groups.size()) {
            auto& list = groups[static_cast<size_t>(m)];
            if (list.size() < 2) {
                // A lone member cannot be dealt as a pair; the input is unplayable.
                for (const auto& entry : placed) {
                    cells_[index(entry.first)].value = kSlot;
                }
                return false;
            }
            // The two members differ in picture but share the group. A group of four is used up
            // after two such turns and is then dropped.
            first = take_entry(list, random_index(random, list.size()));
            second = take_entry(list, random_index(random, list.size()));
            if (list.empty()) {
                groups.erase(groups.begin() + m);
            }
        } else {
            first = second = take_entry(pairs, m - static_cast<int32_t>(groups.size()));
        }
        const MahjongPosition a = take_entry(free, random_index(random, free.size()));
        const MahjongPosition b = take_entry(free, random_index(random, free.size()));
        placed.emplace_back(a, first);
        placed.emplace_back(b, second);
        // Both cells are emptied before any neighbour is tested. Otherwise a tile held by both
        // would still seem locked, and b could re-enter the list as a neighbour of a.
        cells_[index(a)].value = kNoTile;
        cells_[index(b)].value = kNoTile;
        add_freed_neighbours(free, a);
        add_freed_neighbours(free, b);
    }
    removal_order_.clear();
    for (const auto& entry : placed) {
        // The cells were emptied while lifting, so the tiles return to the board only here, each
        // with its symbol.
        cells_[index(entry.first)].value = entry.second;
        removal_order_.push_back(entry.first);
    }
    // Marking needs the full board with its symbols, because it tests which tiles are locked and
    // compares their values.
    if (never_locked > 0) {
        mark_never_locked(never_locked, random);
    }
    // The board form: a group tile holds its group number, its picture the member.
    for (const auto& entry : placed) {
        MahjongCell& c = cells_[index(entry.first)];
        if (c.value >= kGroupBase) {
            // 12003 becomes picture 3 and value 12000, so the members of a group compare equal in
            // take_pair although they look different.
            c.picture = c.value % 1000;
            c.value = c.value / 1000 * 1000;
            c.flags |= 2;
        } else {
            c.picture = c.value;
        }
    }
    return true;
}

void MahjongBoard::mark_never_locked(int32_t count, RandomSource& random) {
    std::vector<MahjongPosition> candidates;
    for (const auto& p : slots_) {
        if (cells_[index(p)].value >= 0) {
            candidates.push_back(p);
        }
    }
    // A tile that cannot be marked now never can (the full board does not
    // change while marking), so each pick leaves the candidates and marking
    // ends when they run out.
    int32_t marked = 0;
    while (marked < count && !candidates.empty()) {
        const MahjongPosition p = take_entry(candidates, random_index(random, candidates.size()));
        MahjongCell& c = cells_[index(p)];
        // Group tiles and tiles that are already free are passed over and do not count towards the
        // marks.
        if (c.value < kGroupBase && is_locked_tile(p)) {
            // The tile is locked, so a free tile of its value is another one.
            if (has_free_tile(c.value)) {
                c.flags = 1;
                ++marked;
            }
        }
    }
}

// The symbols are chosen once, and each attempt only varies where they go. After the last failed
// attempt the slots are left undealt.
bool MahjongBoard::deal_level(const std::vector<std::string>& symbol_names, RandomSource& random) {
    if (!check_deal(symbol_names).empty()) {
        return false;
    }
    const MahjongSymbols symbols = choose_symbols(symbol_names, slot_count() / 4 - groups_, groups_, random);
    for (int attempt = 0; attempt < kMaxDealAttempts; ++attempt) {
        if (deal(symbols, never_locked_, random)) {
            return true;
        }
    }
    return false;
}

// Empties the board while it collects. Counted tiles become slots, so the outer loop skips them
// later, and a symbol with four tiles left gives two entries over two passes. Cells already taken
// stay without a tile and are not refilled.
MahjongSymbols MahjongBoard::collect_remaining() {
    MahjongSymbols symbols;
    for (const auto& p : slots_) {
        MahjongCell& c = cells_[index(p)];
        if (c.value < 0) {
            continue;
        }
        if (c.value < kGroupBase) {
            // Each two tiles of a symbol give one pair entry.
            const int32_t value = c.value;
            int32_t cleared = 0;
            for (const auto& q : slots_) {
                MahjongCell& d = cells_[index(q)];
                if (d.value == value && cleared < 2) {
                    d.value = kSlot;
                    ++cleared;
                }
            }
            symbols.pairs.push_back(value);
        } else {
            // Every tile of the group, each keeping the member picture it shows.
            const int32_t value = c.value;
            std::vector<int32_t> list;
            for (const auto& q : slots_) {
                MahjongCell& d = cells_[index(q)];
                if (d.value == value) {
                    // Restores the form deal expects: value 12000 with picture 3 gives 12003
                    // again.
                    list.push_back(value + std::max(0, d.picture));
                    d.value = kSlot;
                }
            }
            symbols.groups.push_back(std::move(list));
        }
    }
    return symbols;
}

bool MahjongBoard::reshuffle(RandomSource& random) {
    // The copy must be made before collect_remaining clears the values. If no attempt succeeds, it
    // brings back the tiles as they were.
    const std::vector<MahjongCell> before = cells_;
    const MahjongSymbols symbols = collect_remaining();
    for (int attempt = 0; attempt < kMaxDealAttempts; ++attempt) {
        // A count of 0 adds no new never-locked marks.
        if (deal(symbols, 0, random)) {
            return true;
        }
    }
    cells_ = before;
    return false;
}

// Counts the tiles left and the pairs that can be taken right now. A value waits in unpaired until
// a second playable tile closes the pair, so three playable tiles of one value give 1 pair and
// four give 2.
MahjongBoard::Refresh MahjongBoard::refresh() const {
    Refresh result;
    std::vector<int32_t> unpaired;
    for (const auto& p : slots_) {
        if (cells_[index(p)].value < 0) {
            continue;
        }
        ++result.tiles;
        if (!is_playable(p)) {
            continue;
        }
        const int32_t value = cells_[index(p)].value;
        const auto it = std::find(unpaired.begin(), unpaired.end(), value);
        if (it != unpaired.end()) {
            unpaired.erase(it);
            ++result.free_pairs;
        } else {
            unpaired.push_back(value);
        }
    }
    return result;
}

bool MahjongBoard::take_pair(const MahjongPosition& a, const MahjongPosition& b) {
    // Without the first test a tile would match itself. is_playable also refuses positions outside
    // the board, so the indexes below are valid. Both tiles are tested before either is removed,
    // so one that only the other's removal would free is refused.
    if (a == b || !is_playable(a) || !is_playable(b) || cell_value(a) != cell_value(b)) {
        return false;
    }
    cells_[index(a)].value = kNoTile;
    cells_[index(b)].value = kNoTile;
    return true;
}

} // namespace cells_game
} // namespace kx
