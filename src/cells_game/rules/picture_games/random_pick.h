#pragma once

#include "cells_game/rules/cells_level/RandomSource.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kx {
namespace cells_game {

// rand() % count, as the games pick among count candidates.
inline int32_t random_index(RandomSource& random, size_t count) {
    return static_cast<int32_t>(static_cast<uint32_t>(random.next()) % count);
}

// Removes and returns entry i; the others keep their order.
template <typename T>
T take_entry(std::vector<T>& list, int32_t i) {
    T item = list[static_cast<size_t>(i)];
    list.erase(list.begin() + i);
    return item;
}

} // namespace cells_game
} // namespace kx
