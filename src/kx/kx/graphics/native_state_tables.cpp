/*
 * Translates the engine's own state, value and lock numbers into the native ones for Direct3D 9
 * and Direct3D 8. The tables are indexed by the engine enums, built on first use and then returned
 * by reference for the life of the program. Entries with no native counterpart keep kUnmapped,
 * which callers have to check for. A state and its value are looked up separately, so a native
 * value has meaning only together with its state.
 */
#include "kx/graphics/native_state_tables.h"

#include <initializer_list>
#include <utility>

namespace kx {
namespace graphics {

namespace {

// Filling first means that an index left out of the list reads as kUnmapped. Indexes must lie
// within the table, and a repeated one would take its last value.
NativeTable make_table(std::initializer_list<std::pair<uint32_t, uint32_t>> entries) {
    NativeTable table;
    table.fill(kUnmapped);
    for (const auto& e : entries) table[e.first] = e.second;
    return table;
}

} // namespace

const NativeTable& dx9_render_state_table() {
    static const NativeTable table = make_table({{0, 7},    {1, 14},   {2, 23},   {3, 22},   {4, 8},
                                                 {5, 27},   {6, 19},   {7, 20},   {8, 57},   {9, 56},
                                                 {10, 52},  {11, 55},  {12, 53},  {13, 54},  {14, 59},
                                                 {15, 168}, {16, 190}, {17, 191}, {18, 192}, {19, 174},
                                                 {20, 137}, {21, 26},  {22, 29},  {23, 139}, {24, 145}});
    return table;
}

// Matches the Direct3D 9 table except that 16 to 19, colour write masks 1 to 3 and the scissor
// test, stay unmapped.
const NativeTable& dx8_render_state_table() {
    static const NativeTable table =
        make_table({{0, 7},   {1, 14},  {2, 23},  {3, 22},  {4, 8},    {5, 27},  {6, 19},  {7, 20},
                    {8, 57},  {9, 56},  {10, 52}, {11, 55}, {12, 53},  {13, 54}, {14, 59}, {15, 168},
                    {20, 137}, {21, 26}, {22, 29}, {23, 139}, {24, 145}});
    return table;
}

const NativeTable& render_state_value_table() {
    static const NativeTable table = [] {
        NativeTable t;
        t.fill(kUnmapped);
        t[0] = 0;
        t[1] = 1;
        // Each run is a fixed shift, so the order of the enum matters: CompareNever, 2, gives 1
        // and CompareAlways, 9, gives 8. Runs share native numbers, as CullNone and BlendZero also
        // give 1, so the table cannot be read backwards.
        for (uint32_t i = 2; i <= 9; ++i) t[i] = i - 1;    // comparisons
        for (uint32_t i = 10; i <= 12; ++i) t[i] = i - 9;  // cull modes
        for (uint32_t i = 13; i <= 22; ++i) t[i] = i - 12; // blend factors
        t[23] = 0;
        t[24] = 1;
        t[25] = 1;
        t[26] = 2;
        t[27] = 7;
        t[28] = 8;
        t[29] = 0xFFFFFFFF;
        for (uint32_t i = 30; i <= 33; ++i) t[i] = i - 30;
        t[34] = 0x00FFFFFF;
        t[35] = 0;
        return t;
    }();
    return table;
}

// Indexes 0 to 6 and 7 to 14 belong to two separate native number ranges that overlap: 0 and 13
// both give 1. The caller has to pick the native call from the index, not from the result.
const NativeTable& dx9_sampler_state_table() {
    static const NativeTable table = make_table({{0, 1},  {1, 2},  {2, 3},  {3, 5},  {4, 6},
                                                 {5, 7},  {6, 4},  {7, 26}, {8, 2},  {9, 3},
                                                 {10, 27}, {11, 5}, {12, 6}, {13, 1}, {14, 4}});
    return table;
}

// Only the first seven entries differ from the Direct3D 9 table; the texture-stage entries are the
// same.
const NativeTable& dx8_sampler_state_table() {
    static const NativeTable table = make_table({{0, 13}, {1, 14}, {2, 25}, {3, 16}, {4, 17},
                                                 {5, 18}, {6, 15}, {7, 26}, {8, 2},  {9, 3},
                                                 {10, 27}, {11, 5}, {12, 6}, {13, 1}, {14, 4}});
    return table;
}

const NativeTable& sampler_state_value_table() {
    static const NativeTable table = [] {
        NativeTable t;
        t.fill(kUnmapped);
        // AddressWrap, 0, gives 1 and AddressBorder, 3, gives 4.
        for (uint32_t i = 0; i <= 3; ++i) t[i] = i + 1;  // address modes
        t[4] = 0;
        for (uint32_t i = 5; i <= 8; ++i) t[i] = i - 5;  // filters
        t[9] = 0;
        t[10] = 4;
        t[11] = 2;
        t[12] = 3;
        t[13] = 1;
        t[14] = 7;
        t[15] = 4;
        t[16] = 25;
        return t;
    }();
    return table;
}

// Flags are translated one by one and combined, so kLockDiscard with kLockNoOverwrite gives
// 0x3000. Bits outside the five known flags are dropped, and kLockNone gives 0.
uint32_t native_lock_flags(uint32_t flags) {
    uint32_t native = 0;
    if (flags & kLockDiscard) native |= 0x2000;
    if (flags & kLockNoDirtyUpdate) native |= 0x8000;
    if (flags & kLockNoSystemLock) native |= 0x800;
    if (flags & kLockReadOnly) native |= 0x10;
    if (flags & kLockNoOverwrite) native |= 0x1000;
    return native;
}

} // namespace graphics
} // namespace kx
