#pragma once

#include <cstdint>

namespace kx {
namespace cells_game {

// The kinds of temple; a temple cell's colour field holds the number, as the
// level files do.
enum class TempleKind : int32_t {
    red = 0,
    green,
    blue,
    yellow,
    orange,
    magenta,
    white,
    black,
    black_white,
    chameleon,
    all_cells,
    stone,
    double_stone,
    silver,
    gold,
    gate_1,
    gate_2,
    gate_3,
    gate_4,
};

constexpr int32_t temple_kind_count = static_cast<int32_t>(TempleKind::gate_4) + 1;

// How many things a temple throws for a chain of some length.
enum class TempleAmount { two_thirds_of_chain, chain, half_of_chain };

// Whether the temple stays on the board once it has fired.
enum class TempleLeaves { never, after_a_throw, always };

// What a temple does when a chain clears beside it: throws cells of one
// type onto free cells, or opens the gate of a group of cells.
struct TempleEffect {
    // The kind's name in the level recipes; "gate" for the four gates.
    const char* name;
    // The cell type thrown (cell_type), or 0 for a gate.
    int32_t throws;
    // The thrown colour, or one of the choices below.
    int32_t colour;
    TempleAmount amount;
    TempleLeaves leaves;
    // The blocked group the temple opens, 1 to 4; 0 for a throwing temple.
    int32_t gate;
};

// Colour choices of a throwing temple besides a plain colour.
namespace temple_colour {
constexpr int32_t weighted = -1;       // by the level's colour weights
constexpr int32_t white_or_black = -2; // white or black, even odds
constexpr int32_t of_chain = -3;       // the colour of the chain that set it off
} // namespace temple_colour

bool is_temple_kind(int32_t kind);
// The effect of a kind; kind must be one (is_temple_kind).
const TempleEffect& temple_effect(int32_t kind);
// The kind with this recipe name, -1 for none; gates have no name of their own.
int32_t temple_kind_by_name(const char* name);
// The gate temple of a blocked group, 1 to 4.
constexpr int32_t gate_temple(int32_t group) { return static_cast<int32_t>(TempleKind::gate_1) + group - 1; }

// The order in which the temples beside one chain cell are gathered, and so
// fire: stone temples first, then the temple of all cells, the colours and
// the rest.
extern const TempleKind temple_firing_order[temple_kind_count];

} // namespace cells_game
} // namespace kx
