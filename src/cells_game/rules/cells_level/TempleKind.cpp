/*
 * Holds what each kind of temple does as a table indexed by the kind number, plus the order in
 * which kinds are looked for beside a chain cell. The chain rules gather temples in that order,
 * then read each one's row to learn what to throw, how much, and whether the temple goes.
 */
#include "TempleKind.h"

#include "CellsContainer.h"

#include <cstring>

namespace kx {
namespace cells_game {

namespace {

using TAmount = TempleAmount;
using TLeaves = TempleLeaves;

// Rows must stay in the order of TempleKind, because the number is used directly as the index. For
// stones, colour 0 is a single and 1 a double; for coins, 0 is silver and 1 gold.
constexpr TempleEffect kTempleEffects[temple_kind_count] = {
    {"red", cell_type::simple, 0, TAmount::two_thirds_of_chain, TLeaves::never, 0},
    {"green", cell_type::simple, 1, TAmount::two_thirds_of_chain, TLeaves::never, 0},
    {"blue", cell_type::simple, 2, TAmount::two_thirds_of_chain, TLeaves::never, 0},
    {"yellow", cell_type::simple, 3, TAmount::two_thirds_of_chain, TLeaves::never, 0},
    {"orange", cell_type::simple, 4, TAmount::two_thirds_of_chain, TLeaves::never, 0},
    {"magenta", cell_type::simple, 5, TAmount::two_thirds_of_chain, TLeaves::never, 0},
    {"white", cell_type::simple, 6, TAmount::chain, TLeaves::never, 0},
    {"black", cell_type::simple, 7, TAmount::chain, TLeaves::never, 0},
    {"black_white", cell_type::simple, temple_colour::white_or_black, TAmount::chain, TLeaves::never, 0},
    {"chameleon", cell_type::simple, temple_colour::of_chain, TAmount::two_thirds_of_chain, TLeaves::never, 0},
    {"all_cells", cell_type::simple, temple_colour::weighted, TAmount::two_thirds_of_chain, TLeaves::never, 0},
    {"stone", cell_type::stone, 0, TAmount::chain, TLeaves::after_a_throw, 0},
    {"double_stone", cell_type::stone, 1, TAmount::chain, TLeaves::after_a_throw, 0},
    {"silver", cell_type::coin, 0, TAmount::chain, TLeaves::always, 0},
    {"gold", cell_type::coin, 1, TAmount::half_of_chain, TLeaves::always, 0},
    {"gate", 0, 0, TAmount::chain, TLeaves::always, 1},
    {"gate", 0, 0, TAmount::chain, TLeaves::always, 2},
    {"gate", 0, 0, TAmount::chain, TLeaves::always, 3},
    {"gate", 0, 0, TAmount::chain, TLeaves::always, 4},
};

} // namespace

// Order matters because temples share one list of free cells, and an earlier one takes its cells
// first. It holds per chain cell only: a gold temple beside the first cell still fires before a
// stone temple beside the second.
const TempleKind temple_firing_order[temple_kind_count] = {
    TempleKind::stone,   TempleKind::double_stone, TempleKind::all_cells, TempleKind::red,    TempleKind::green,
    TempleKind::blue,    TempleKind::yellow,       TempleKind::orange,    TempleKind::magenta, TempleKind::white,
    TempleKind::black,   TempleKind::black_white,  TempleKind::chameleon, TempleKind::silver, TempleKind::gold,
    TempleKind::gate_1,  TempleKind::gate_2,       TempleKind::gate_3,    TempleKind::gate_4};

bool is_temple_kind(int32_t kind) { return kind >= 0 && kind < temple_kind_count; }

const TempleEffect& temple_effect(int32_t kind) { return kTempleEffects[kind]; }

// Gate rows are skipped since all four share one name, so "gate" gives -1 as well.
int32_t temple_kind_by_name(const char* name) {
    for (int32_t kind = 0; kind < temple_kind_count; ++kind) {
        if (kTempleEffects[kind].gate == 0 && std::strcmp(kTempleEffects[kind].name, name) == 0) {
            return kind;
        }
    }
    return -1;
}

} // namespace cells_game
} // namespace kx
